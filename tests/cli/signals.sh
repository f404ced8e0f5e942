#!/usr/bin/env bash
# SIGTERM and SIGINT end an endless headless run gracefully: the quit saves, status 0.
# (A stuck loop and the second signal are covered by test_core's QuitSignal cases.)
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
for sig in TERM INT; do
    data="$tmp/data-$sig"
    "$bin" --headless --data-dir "$data" >"$tmp/out-$sig" 2>&1 &
    pid=$!
    # Wait until the boot has written its first records, so the run is inside its loop.
    for _ in $(seq 1 200); do
        [ -f "$data/DataLevel.json" ] && break
        sleep 0.05
    done
    kill -"$sig" "$pid"
    ended=0
    for _ in $(seq 1 200); do
        if ! kill -0 "$pid" 2>/dev/null; then ended=1; break; fi
        sleep 0.05
    done
    if [ "$ended" != 1 ]; then
        echo "FAIL: SIG$sig: still running 10 s after the signal"
        kill -KILL "$pid"
        fail=1
        continue
    fi
    wait "$pid"
    status=$?
    if [ "$status" != 0 ]; then
        echo "FAIL: SIG$sig: expected a graceful exit 0, got $status"
        cat "$tmp/out-$sig"
        fail=1
    else
        echo "ok: SIG$sig quits gracefully"
    fi
    # The player record and the preferences are first written by the quit.
    for f in DataLevel DataCurrency DataUser DataPlayer prefs; do
        [ -f "$data/$f.json" ] || { echo "FAIL: SIG$sig: $f.json stored"; fail=1; }
    done
done
exit $fail
