#!/usr/bin/env bash
# The month's reminders as a player's machine keeps them: a first start on a
# Saturday afternoon, the listing, a second start later that month.
set -u
bin="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
die() {
    echo "FAIL: $1"
    fail=1
}

"$bin" --headless --frames 60 --now "2027-03-06 16:00" --data-dir "$tmp/d" >/dev/null 2>&1 || die "first run"
"$bin" --notifications --data-dir "$tmp/d" >"$tmp/list" 2>&1 || die "listing exits 0"
[ "$(grep -c '^2027-03-06 ' "$tmp/list")" = 2 ] || die "Saturday keeps 19:00 and 22:00"
grep -q '^2027-03-06 19:00 Sat' "$tmp/list" || die "Saturday 19:00"
grep -q '^2027-03-06 22:00 Sat' "$tmp/list" || die "Saturday 22:00"
[ "$(grep -c '^2027-03-07 ' "$tmp/list")" = 4 ] || die "Sunday gets all four"
for day in 08 09 10 11 12 15 16 17 18 19 22 23 24 25 26 29 30 31; do
    [ "$(grep -c "^2027-03-$day 12:00 \|^2027-03-$day 21:00 " "$tmp/list")" = 2 ] || die "weekday $day gets two"
done
grep -q '^66 notifications pending' "$tmp/list" || { die "66 in all"; tail -1 "$tmp/list"; }
grep -q 'Last Lane' "$tmp/list" || die "the title is the game's name"
before=$(md5sum <"$tmp/d/notifications.json")
"$bin" --headless --frames 5 --now "2027-03-20 10:00" --data-dir "$tmp/d" >/dev/null 2>&1 || die "second run"
[ "$(md5sum <"$tmp/d/notifications.json")" = "$before" ] || die "a second start in March schedules nothing"

"$bin" --now "2027-02-30 10:00" >"$tmp/out" 2>&1
[ $? = 2 ] || die "a date that does not exist is refused with status 2"
grep -q -- "--now needs" "$tmp/out" || die "the message names --now"

# A broken notifications file is a content fault like any other.
cp -r "$src/content" "$tmp/content"
sed -i '0,/"WEEKEND_15PM"/s//"WEEKEND_16PM"/' "$tmp/content/data/notifications.json"
"$bin" --headless --frames 5 --content "$tmp/content" --data-dir "$tmp/d2" >"$tmp/out" 2>&1
[ $? = 3 ] || die "broken notifications.json stops the start with status 3"
grep -q 'notifications.json: dataList\[3\]: notiType: unknown kind "WEEKEND_16PM"' "$tmp/out" ||
    { die "the line names file, entry and field"; cat "$tmp/out"; }
[ $fail = 0 ] && echo ok
exit $fail
