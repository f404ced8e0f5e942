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

exit $fail
