#!/usr/bin/env bash
# Long headless runs that must end by themselves: hours of simulated time on the
# home screen, then the bot through every level. A clock or a loop over a time
# window that stops advancing shows up here as a run that never ends.
#
#   tools/long_run.sh [BIN] [HOURS]
#
# BIN defaults to build/dev/lastlane, HOURS (simulated, at 60 frames a second)
# to 3. Each run gets a fresh data folder and a wall-clock limit; the script
# prints each run's wall time and exits non-zero if a run failed or hung.
set -u
bin="${1:-build/dev/lastlane}"
hours="${2:-3}"
frames=$((hours * 3600 * 60))
limit="${LONG_RUN_WALL_LIMIT:-1800}"  # seconds of wall time per run
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
run() {  # name args...
    local name="$1"
    shift
    local start end status
    start=$(date +%s%N)
    timeout --signal=KILL "$limit" "$bin" --headless --seed 1 --data-dir "$tmp/$name" "$@" >"$tmp/$name.out" 2>&1
    status=$?
    end=$(date +%s%N)
    local tenths=$(((end - start) / 100000000))  # no bc needed
    printf '%-10s status %3d  wall %5d.%d s  (%s)\n' "$name" "$status" $((tenths / 10)) $((tenths % 10)) "$*"
    if [ "$status" != 0 ]; then
        [ "$status" = 137 ] && echo "  did not end within $limit s"
        tail -5 "$tmp/$name.out"
        fail=1
    fi
}
run idle --frames "$frames"
run levels --autoplay --levels 1-30 --frames "$frames"
exit $fail
