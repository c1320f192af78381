#!/usr/bin/env bash
# Builds the program, the benchmark and its yardsticks, fills a throw-away game folder and runs the
# benchmark in one Wine session.
# Usage: bench/run.sh [counted runs per judged figure, default 11] [runs per large size in the
# growth table, default 5]
# The exit status is 0 when every bar is met, 1 when one is missed, 2 when a run went wrong.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-11}
growth_runs=${2:-5}
# shellcheck source-path=SCRIPTDIR source=../scripts/lib/wine-session.sh
source "$root/scripts/lib/wine-session.sh"
# shellcheck source-path=SCRIPTDIR source=../scripts/lib/demo-game.sh
source "$root/scripts/lib/demo-game.sh"

preset=$(wine_runnable_preset)
out=$root/build/bench
mkdir -p "$out"

# The program is built from its presets into folders of the benchmark's own: the benchmark leaves
# the tests out, and must not switch them off in the build folders the test runs use. The
# benchmark itself is built with the program that runs here.
build_program() { # preset [cmake-option...]
    local preset=$1 dir=$out/program-$1
    shift
    echo "Building the program ($preset preset) in $dir${*:+ with $*}" >&2
    cmake --preset "$preset" -B "$dir" -DBUILD_TESTING=OFF "$@" >/dev/null
    cmake --build "$dir" >/dev/null
}
build_program "$preset" -DDUZURUZ_BENCHMARK=ON
[ "$preset" = win32 ] || build_program win32
bench=$out/program-$preset/bench

# A prefix of the benchmark's own, so that its wineserver is shared with nobody else's programs.
start_wine_session "$out/wineprefix-$preset" "$preset"
game=$(mktemp -d "${TMPDIR:-/tmp}/duzuruz-bench.XXXXXX")
add_exit_trap 'rm -rf "$game"'

make_demo_game "$game" random
# On disk before the first measurement, as a game's files would be: otherwise the kernel would
# write them out in the middle of the runs.
find "$game" -type f -exec sync {} +

windows_path() {
    unrandomized timeout 120 "$WINELOADER" winepath -w "$1" | tr -d '\r'
}

echo "Load before the run: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
echo "Machine: $(nproc) CPUs,$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2-), $(uname -sr)," \
    "$("$WINELOADER" --version), $preset build under $WINELOADER"
status=0
unrandomized timeout 1200 "$WINELOADER" "$bench/duzuruz-bench.exe" \
    --program "$(windows_path "$out/program-$preset/duzuruz o5.exe")" \
    --floor "$(windows_path "$bench/banner-window.exe")" \
    --empty "$(windows_path "$bench/empty-window.exe")" \
    --probe "$(windows_path "$bench/startup-probe.exe")" \
    --shipped "$(windows_path "$out/program-win32/duzuruz o5.exe")" \
    --game "$(windows_path "$game")" \
    --runs "$runs" --growth-runs "$growth_runs" | tr -d '\r' || status=$?
echo "Load after the run: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
exit "$status"
