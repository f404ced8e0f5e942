#!/usr/bin/env bash
# The ads as a player meets them: a fresh autoplay run shows an interstitial
# after its first won level and the bot closes it; --no-ads shows none; a
# broken ad inventory stops the start like any broken content.
set -u
bin="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
no() { echo "FAIL: $1"; fail=1; }

"$bin" --headless --autoplay --seed 1 --data-dir "$tmp/on" >"$tmp/on.out" 2>&1 || no "the autoplay run ends well"
log="$tmp/on/analytics.jsonl"
grep -q '"name":"ads_inter_shows","params":{"placement":"win_level"}' "$log" || no "an interstitial at the first win"
grep -q '"kind":"attribution","name":"af_inters_logicgame"' "$log" || no "attribution events, of their own kind"
grep -q '"name":"ad_impression"' "$log" || no "revenue events"
grep -q '"kind":"attribution","name":"ad_revenue"' "$log" || no "revenue told to attribution"
grep -q 'Autoplay: closing an ad' "$tmp/on.out" || no "the bot closes the ad"
grep -q '"result":"win"' "$tmp/on.out" || no "and plays on to its summary"

"$bin" --headless --autoplay --seed 1 --no-ads --data-dir "$tmp/off" >"$tmp/off.out" 2>&1 || no "the --no-ads run ends well"
if grep -q 'ads_inter_shows\|ad_impression' "$tmp/off/analytics.jsonl"; then no "--no-ads shows no ad"; fi

cp -r "$src/content" "$tmp/content"
sed -i '0,/"interstitial"/s//"popup"/' "$tmp/content/data/ads.json"
"$bin" --headless --frames 5 --content "$tmp/content" --data-dir "$tmp/broken" >"$tmp/broken.out" 2>&1
status=$?
[ "$status" = 3 ] || no "a broken ads.json exits 3, got $status"
grep -q 'ads.json: cards\[0\] (akm): formats\[0\]: unknown ad format "popup"' "$tmp/broken.out" ||
    { no "the message names file, entry and field"; cat "$tmp/broken.out"; }

[ $fail = 0 ] && echo "ok: ads"
exit $fail
