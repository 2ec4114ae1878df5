#!/usr/bin/env bash
# Times `make test` from a fresh clone as CI runs it, with the build and the
# test halves apart:
#
#   bash scripts/time-test.sh [CPUS] [JOBS]
#
# CPUS is the taskset list of processors the run may use (default "0,1": a
# two-core machine), JOBS the parallel jobs (default 2). The clone is made of
# the committed HEAD in a temporary folder; no compiler cache is used.
set -euo pipefail
cpus=${1:-0,1}
jobs=${2:-2}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q "$src" "$work/clone"
cd "$work/clone"
export CCACHE_DISABLE=1

now() { date +%s; }
t0=$(now)
taskset -c "$cpus" make setup >/dev/null
taskset -c "$cpus" cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVRA_SANITIZE=ON \
    -DKOVRA_BUILD_BENCH=ON >/dev/null
/usr/bin/time -o "$work/build.time" -f 'build: %e s wall, %U s user, %S s sys' \
    taskset -c "$cpus" cmake --build build/test -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log"
    exit 1
}
cat "$work/build.time"
t1=$(now)
status=0
(cd build/test && QT_QPA_PLATFORM=offscreen /usr/bin/time -o "$work/test.time" -f 'tests: %e s wall, %U s user, %S s sys' \
    taskset -c "$cpus" ctest -j "$jobs" >"$work/test.log" 2>&1) || status=$?
t2=$(now)
cat "$work/test.time"
grep -E 'tests passed|tests failed|Total Test time|\(Failed\)|\(Timeout\)' "$work/test.log" || true
echo "set-up and build: $((t1 - t0)) s; tests: $((t2 - t1)) s; whole: $((t2 - t0)) s (CPUs $cpus, $jobs jobs)"
exit $status
