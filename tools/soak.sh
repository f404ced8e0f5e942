#!/usr/bin/env bash
# Soak: the bot plays a range of levels in one process (the sanitizer build by
# default) and this reports, per level, the result and the resident memory,
# then every sanitizer report the run produced.
#
#   tools/soak.sh [-n LEVELS] [-f FIRST] [-b BINARY] [-s SEED] [-o OUTDIR]
#
#   -n LEVELS  how many levels to play (default 30)
#   -f FIRST   first level (default 1)
#   -b BINARY  the program (default build/asan/lastlane; build it with
#              cmake --preset asan && cmake --build --preset asan -j4)
#   -s SEED    random seed (default 1)
#   -o OUTDIR  where the data folder, logs and sanitizer reports go (default: a new temp folder)
#
# A sanitizer report stops the process (the asan preset does not recover), so
# the soak notes the level it happened in and goes on from the next level in a
# new process on the same data folder. Resident memory is read from
# /proc/<pid>/status as each level ends: VmRSS now and VmHWM, the peak so far.
# Exit status: 0 when every level ran and nothing was reported, 1 otherwise.
set -u
cd "$(dirname "$0")/.."

levels=30
first=1
bin=build/asan/lastlane
seed=1
out=""
while getopts "n:f:b:s:o:h" opt; do
    case "$opt" in
        n) levels="$OPTARG" ;;
        f) first="$OPTARG" ;;
        b) bin="$OPTARG" ;;
        s) seed="$OPTARG" ;;
        o) out="$OPTARG" ;;
        *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
if [ ! -x "$bin" ]; then
    echo "soak: no program at $bin (build the asan preset, or pass -b build/dev/lastlane)" >&2
    exit 2
fi
[ -n "$out" ] || out=$(mktemp -d /tmp/lastlane-soak.XXXXXX)
mkdir -p "$out/reports"
last=$((first + levels - 1))

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# log_path gives one report file per process (<path>.<pid>).
export ASAN_OPTIONS="log_path=$out/reports/asan:detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="log_path=$out/reports/ubsan:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status" 2>/dev/null; }

echo "soak: levels $first-$last with $bin, seed $seed; output in $out"
printf '%-6s %-8s %9s %9s %9s\n' level result gameTime "rss MB" "peak MB"
next=$first
crashed=()
runs=0
while [ "$next" -le "$last" ]; do
    runs=$((runs + 1))
    started=$next
    fifo="$out/lines.$runs"
    rm -f "$fifo" && mkfifo "$fifo"
    "$bin" --headless --autoplay --levels "$next-$last" --seed "$seed" --data-dir "$out/data" \
        >"$fifo" 2>"$out/stderr.$runs.log" &
    pid=$!
    while IFS= read -r line; do
        case "$line" in
            '{"level":'*)
                level=$(sed -n 's/^{"level":\([0-9]*\).*/\1/p' <<<"$line")
                result=$(sed -n 's/.*"result":"\([a-z]*\)".*/\1/p' <<<"$line")
                gameTime=$(sed -n 's/.*"gameTime":\([0-9.]*\).*/\1/p' <<<"$line")
                rss=$(kb "$pid" VmRSS)
                hwm=$(kb "$pid" VmHWM)
                printf '%-6s %-8s %9s %9s %9s\n' "$level" "$result" "$gameTime" \
                    "$(awk -v v="${rss:-0}" 'BEGIN { printf "%.1f", v / 1024 }')" \
                    "$(awk -v v="${hwm:-0}" 'BEGIN { printf "%.1f", v / 1024 }')"
                next=$((level + 1))
                ;;
        esac
    done <"$fifo"
    wait "$pid"
    status=$?
    rm -f "$fifo"
    if [ "$status" -ne 0 ]; then
        echo "soak: the process stopped with status $status during level $next (stderr: $out/stderr.$runs.log)"
        crashed+=("$next")
        next=$((next + 1))
    elif [ "$next" -eq "$started" ]; then
        # A clean exit that finished no level would start the same run forever.
        echo "soak: the process ended without finishing level $next (stderr: $out/stderr.$runs.log)"
        crashed+=("$next")
        next=$((next + 1))
    fi
done

reports=$(find "$out/reports" -type f | sort)
count=0
if [ -n "$reports" ]; then
    count=$(cat $reports | grep -cE '==[0-9]+==ERROR|runtime error:' || true)
fi
# Sanitizer lines that went to stderr instead of a log file count too.
count=$((count + $(cat "$out"/stderr.*.log | grep -cE '==[0-9]+==ERROR|runtime error:' || true)))
echo "soak: $runs process(es), ${#crashed[@]} stopped early${crashed[*]:+ (levels ${crashed[*]})}, $count sanitizer report(s)"
for f in $reports; do
    echo "--- $f"
    grep -E 'ERROR|runtime error|SUMMARY' "$f" | head -5
done
[ "$count" -eq 0 ] && [ "${#crashed[@]}" -eq 0 ]
