#!/usr/bin/env bash
# The program's exit codes and messages, run the way a player or CI runs it.
set -u
bin="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # name expected-status actual-status
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected exit $2, got $3"
        fail=1
    else
        echo "ok: $1"
    fi
}

"$bin" --no-such-flag >"$tmp/out" 2>&1
check "unknown option" 2 $?
grep -q "unknown option '--no-such-flag'" "$tmp/out" || { echo "FAIL: the message names the option"; fail=1; }
grep -q "usage:" "$tmp/out" || { echo "FAIL: the usage follows"; fail=1; }

"$bin" --frames abc >/dev/null 2>&1
check "bad value" 2 $?

"$bin" --headless --frames 120 --data-dir "$tmp/data" >/dev/null 2>&1
check "headless run" 0 $?
for f in DataLevel DataCurrency DataUser DataPlayer; do
    [ -f "$tmp/data/$f.json" ] || { echo "FAIL: $f.json stored after a run"; fail=1; }
done
grep -q '"wp1": "AKM"' "$tmp/data/DataPlayer.json" || { echo "FAIL: the new loadout is stored"; fail=1; }

# The reference pictures need a folder they can be written to.
"$bin" --capture-set /proc/no-pictures >"$tmp/out" 2>&1
check "capture set into an unwritable folder" 2 $?
grep -q "capture folder /proc/no-pictures" "$tmp/out" || { echo "FAIL: the message names the folder"; cat "$tmp/out"; fail=1; }

# A broken content file stops the start with status 3 and says where.
cp -r "$src/content" "$tmp/content"
sed -i '0,/"Normal"/s//"Walker"/' "$tmp/content/data/levels.json"
"$bin" --headless --frames 5 --content "$tmp/content" --data-dir "$tmp/data2" >"$tmp/out" 2>&1
check "broken content" 3 $?
grep -q "levels.json" "$tmp/out" || { echo "FAIL: the message names the file"; cat "$tmp/out"; fail=1; }
grep -q "Walker" "$tmp/out" || { echo "FAIL: the message names the bad value"; cat "$tmp/out"; fail=1; }
[ ! -e "$tmp/data2/DataLevel.json" ] || { echo "FAIL: nothing is saved from a start that did not happen"; fail=1; }

# A preload entry naming no template is a content fault too.
cp -r "$src/content" "$tmp/content3"
sed -i 's/"Zombie_Normal": 25/"Zombie_Nromal": 25/' "$tmp/content3/data/pools.json"
"$bin" --headless --frames 5 --content "$tmp/content3" --data-dir "$tmp/data3" >"$tmp/out3" 2>&1
check "misspelt preload" 3 $?
grep -q 'pools.json: preload: Zombie_Nromal' "$tmp/out3" || { echo "FAIL: the message names the preload entry"; cat "$tmp/out3"; fail=1; }

# Numbers past what the game can hold, and levels past the content's last one,
# are refused before anything is written.
for args in "--frames 4294967296" "--level 4294967297" "--level 31" "--autoplay --levels 29-31" \
    "--autoplay --levels 1-4294967297"; do
    # shellcheck disable=SC2086
    "$bin" --headless --frames 5 $args --data-dir "$tmp/data4" >"$tmp/out4" 2>&1
    check "refused: $args" 2 $?
    opt=$(echo "$args" | grep -o -- '--[a-z]*' | tail -1)
    grep -q -- "^lastlane: $opt" "$tmp/out4" || { echo "FAIL: $args: the message names $opt"; cat "$tmp/out4"; fail=1; }
done
[ ! -e "$tmp/data4" ] || { echo "FAIL: a refused command line touches no data folder"; fail=1; }
"$bin" --headless --frames 5 --level 30 --data-dir "$tmp/data5" >/dev/null 2>&1
check "the last level" 0 $?
# A level on the command line starts at once, without the loading screen's seconds.
"$bin" --headless --frames 10 --level 2 --log-level info --data-dir "$tmp/data5" >"$tmp/out5" 2>&1
grep -q "Level 2 started from the command line" "$tmp/out5" ||
    { echo "FAIL: --level starts within the first frames"; cat "$tmp/out5"; fail=1; }

# A data folder that cannot hold saves is refused at start with one line.
touch "$tmp/plainfile"
mkdir -p "$tmp/readonly" && chmod a-w "$tmp/readonly"
for dir in "$tmp/plainfile" "$tmp/plainfile/sub" /proc /dev/null "$tmp/readonly"; do
    # Root writes through the permission bits, so the read-only folder proves nothing then.
    if [ "$dir" = "$tmp/readonly" ] && [ "$(id -u)" = 0 ]; then continue; fi
    "$bin" --headless --frames 5 --data-dir "$dir" >"$tmp/out6" 2>&1
    check "data folder $dir" 2 $?
    [ "$(wc -l <"$tmp/out6")" = 1 ] || { echo "FAIL: $dir: one line expected"; cat "$tmp/out6"; fail=1; }
    grep -q "data folder $dir" "$tmp/out6" || { echo "FAIL: $dir: the line names the folder"; cat "$tmp/out6"; fail=1; }
done
chmod u+w "$tmp/readonly"

# Broken content stops the start before a corrupt preferences file or reminder schedule is moved aside.
mkdir -p "$tmp/data7" && echo '{broken' >"$tmp/data7/prefs.json" && echo '{broken' >"$tmp/data7/notifications.json"
cp -r "$src/content" "$tmp/content7"
sed -i '0,/"hp": [0-9]*/s//"hp": -5/' "$tmp/content7/data/enemies.json"
"$bin" --headless --frames 5 --content "$tmp/content7" --data-dir "$tmp/data7" >"$tmp/out7" 2>&1
check "negative hp" 3 $?
grep -q 'enemies.json: enemy 1 (Normal), data: hp: must be above 0, got -5' "$tmp/out7" ||
    { echo "FAIL: the message names file, entry and field"; cat "$tmp/out7"; fail=1; }
[ "$(ls -A "$tmp/data7" | tr '\n' ' ')" = "notifications.json prefs.json " ] ||
    { echo "FAIL: the data folder is untouched"; ls -A "$tmp/data7"; fail=1; }

# One syntax error is one line, not one per level entry that names a zombie.
cp -r "$src/content" "$tmp/content8"
sed -i '0,/"enemies"/s//"enemies" ,,/' "$tmp/content8/data/enemies.json"
"$bin" --headless --frames 5 --content "$tmp/content8" --data-dir "$tmp/data8" >"$tmp/out8" 2>&1
check "syntax error" 3 $?
grep -q "content has 1 error" "$tmp/out8" || { echo "FAIL: only the root fault is reported"; head -5 "$tmp/out8"; fail=1; }

# A misspelt key in a sound patch or a sprite is a content fault like any other:
# status 3 and one line naming file, entry and field.
cp -r "$src/content" "$tmp/content9"
sed -i '0,/"gain": 0.9/s//"gian": 0.9/' "$tmp/content9/sounds/weapons.json"
sed -i '0,/"outlineWidth"/s//"outlinewidth"/' "$tmp/content9/sprites/hud.json"
"$bin" --headless --frames 5 --content "$tmp/content9" --data-dir "$tmp/data9" >"$tmp/out9" 2>&1
check "misspelt keys" 3 $?
grep -q "content has 2 errors" "$tmp/out9" || { echo "FAIL: one line per fault"; cat "$tmp/out9"; fail=1; }
grep -q 'sounds/weapons.json: gun_pistol: gian: unknown field$' "$tmp/out9" ||
    { echo "FAIL: the sound line names file, entry and field"; cat "$tmp/out9"; fail=1; }
grep -q 'sprites/hud.json: sprites.hud_heart.shapes\[0\]: unknown field "outlinewidth"$' "$tmp/out9" ||
    { echo "FAIL: the sprite line names file, entry and field"; cat "$tmp/out9"; fail=1; }

exit $fail
