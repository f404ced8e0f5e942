#!/usr/bin/env bash
# The desktop install: the tree `cmake --install` writes under DESTDIR, the program run from
# there finding its installed content, and the desktop entry and AppStream metadata passing
# their validators (when the validators are on the machine).
set -u
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr > "$tmp/install.log" 2>&1
check "cmake --install" '[ $? -eq 0 ] || { cat "$tmp/install.log"; false; }'
root="$tmp/root/usr"
for f in bin/lastlane share/lastlane/data/levels.json share/applications/lastlane.desktop \
         share/metainfo/org.lastlane.LastLane.metainfo.xml share/man/man6/lastlane.6 \
         share/icons/hicolor/16x16/apps/lastlane.png share/icons/hicolor/512x512/apps/lastlane.png; do
    check "installed $f" "[ -s '$root/$f' ]"
done
check "no lab content installed" "[ ! -e '$root/share/lastlane/lab' ]"

"$root/bin/lastlane" --headless --frames 60 --data-dir "$tmp/data" > "$tmp/run.log" 2>&1
code=$?
check "the installed program runs (exit $code)" "[ $code -eq 0 ] || { tail -5 '$tmp/run.log'; false; }"
# It reads the installed content, not the source tree's: a fault put into the installed copy
# is reported with the installed file's path.
echo '{' > "$root/share/lastlane/data/levels.json"
"$root/bin/lastlane" --headless --frames 1 --data-dir "$tmp/data2" > "$tmp/bad.log" 2>&1
code=$?
check "a broken installed content is refused (exit $code, want 3)" "[ $code -eq 3 ]"
check "the message names the installed file" "grep -qF '$root/share/lastlane/data/levels.json' '$tmp/bad.log' || cat '$tmp/bad.log'"

# The manual page lists what --help lists.
for flag in $("$root/bin/lastlane" --help | grep -oE '^  --[a-z-]+'); do
    pat=$(printf '\\fB%s\\fR' "${flag//-/\\-}")
    grep -qF -- "$pat" "$root/share/man/man6/lastlane.6" || { echo "FAIL: manual page lacks $flag"; fail=1; }
done

if command -v desktop-file-validate > /dev/null; then
    check "desktop-file-validate" "desktop-file-validate '$root/share/applications/lastlane.desktop'"
fi
if command -v appstreamcli > /dev/null; then
    check "appstreamcli validate" "appstreamcli validate --no-net '$root/share/metainfo/org.lastlane.LastLane.metainfo.xml' > '$tmp/as.log' 2>&1 || { cat '$tmp/as.log'; false; }"
fi
exit $fail
