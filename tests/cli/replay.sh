#!/usr/bin/env bash
# A recording replays to the same run: the same summary line and the same stored records.
# A recording from another version or other content, or a replay over existing saves, is
# refused with one line saying why.
set -u
bin="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

# A bot run from the home screen: the tutorial, the armory, level 1.
"$bin" --headless --autoplay --data-dir "$tmp/rec" --record "$tmp/run.tape" > "$tmp/rec.out" 2> "$tmp/rec.err"
check "the recorded run ends well" "[ $? -eq 0 ]"
"$bin" --headless --replay "$tmp/run.tape" --data-dir "$tmp/play" > "$tmp/play.out" 2> "$tmp/play.err"
check "the replay ends well" "[ $? -eq 0 ] || tail -3 '$tmp/play.err'"
check "the same summary" "[ -s '$tmp/rec.out' ] && cmp -s '$tmp/rec.out' '$tmp/play.out' || diff '$tmp/rec.out' '$tmp/play.out'"
for f in "$tmp"/rec/*.json; do
    check "the same $(basename "$f")" "cmp -s '$f' '$tmp/play/$(basename "$f")'"
done

# Refusals: exit 2 and one line naming the reason.
refused() {  # name, expected text, args...
    local name="$1" want="$2"
    shift 2
    "$bin" --headless "$@" > "$tmp/r.out" 2> "$tmp/r.err"
    local code=$?
    check "$name: exit $code, want 2" "[ $code -eq 2 ]"
    check "$name: says '$want'" "grep -q -- '$want' '$tmp/r.err' || cat '$tmp/r.err'"
}
sed '1s/"version":"[^"]*"/"version":"0.0-other"/' "$tmp/run.tape" > "$tmp/other-version.tape"
refused "another version" "was made by version 0.0-other" --replay "$tmp/other-version.tape" --data-dir "$tmp/v"
cp -r "$src/content" "$tmp/content"
echo '{"_": "changed"}' > "$tmp/content/data/extra.json"
sed "1s|\"args\":\\[|\"args\":[\"--content\",\"$tmp/content\",|" "$tmp/run.tape" > "$tmp/other-content.tape"
refused "other content" "was made with other content" --replay "$tmp/other-content.tape" --data-dir "$tmp/c"
refused "over saves" "is not empty" --replay "$tmp/run.tape" --data-dir "$tmp/rec"
printf 'not json\n' > "$tmp/broken.tape"
refused "a broken file" "broken.tape: line 1" --replay "$tmp/broken.tape" --data-dir "$tmp/b"
refused "both at once" "cannot be used together" --record "$tmp/x.tape" --replay "$tmp/run.tape"
exit $fail
