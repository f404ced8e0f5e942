#!/usr/bin/env bash
# The difficulty report on the smallest run (one level, one seed): the table on
# stdout, the CSV with a row per skill, no work folders left behind; and a bad
# skill is refused.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

(cd "$tmp" && TMPDIR="$tmp" "$bin" --headless --difficulty-report --levels 1-1 --seeds 4-4 \
    --report-csv "$tmp/d.csv" > "$tmp/out" 2> "$tmp/err")
check "the report ends well" "[ $? -eq 0 ] || { tail -5 '$tmp/err'; false; }"
check "the CSV's header" "[ \"\$(head -1 '$tmp/d.csv')\" = 'level,skill,plays,wins,winRate,meanHpLeft,meanTime,failed' ]"
for skill in novice average expert; do
    check "a played row for $skill" "grep -Eq '^1,$skill,1,[01],[01]\\.[0-9]{3},[0-9.]+,[0-9.]+,0\$' '$tmp/d.csv' || { cat '$tmp/d.csv'; false; }"
done
check "three rows" "[ \$(wc -l < '$tmp/d.csv') -eq 4 ]"
check "the expert wins level 1" "grep -q '^1,expert,1,1,1.000,' '$tmp/d.csv'"
check "the table's title" "grep -q '1 seed per level and skill' '$tmp/out' || { cat '$tmp/out'; false; }"
check "the table's level line" "grep -Eq '^ +1 ' '$tmp/out' || { cat '$tmp/out'; false; }"
check "the work folder is gone" "! ls -d '$tmp'/lastlane-report-* 2>/dev/null"

# Interrupted, it stops its plays with it and leaves nothing behind.
mkdir -p "$tmp/int"
(cd "$tmp/int" && TMPDIR="$tmp/int" exec "$bin" --headless --difficulty-report --levels 1-3 --seeds 1-20 \
    --report-csv "$tmp/int/d.csv" > /dev/null 2> "$tmp/int/err") &
pid=$!
sleep 2
kill -TERM $pid
wait $pid
check "an interrupted report: exit 130" "[ $? -eq 130 ] || { cat '$tmp/int/err'; false; }"
check "an interrupted report: no CSV" "[ ! -e '$tmp/int/d.csv' ]"
check "an interrupted report: no plays left" "! pgrep -f -- '--data-dir $tmp/int' > /dev/null"
check "an interrupted report: no work folder" "! ls -d '$tmp'/int/lastlane-report-* 2>/dev/null"

"$bin" --headless --autoplay --level 1 --bot-skill wizard > "$tmp/r.out" 2> "$tmp/r.err"
check "a bad skill: exit 2" "[ $? -eq 2 ]"
check "a bad skill: named" "grep -q -- '--bot-skill needs novice, average or expert' '$tmp/r.err' || { cat '$tmp/r.err'; false; }"
exit $fail
