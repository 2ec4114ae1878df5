#!/usr/bin/env bash
# Runs one shard of the test binary: run-shard.sh BINARY INDEX TOTAL
#
# A shard runs its share of the tests in one process, so the binary is loaded
# once per shard instead of once per test. If the process dies inside a test
# (a crash, a sanitizer report, an abort), the test that was running is named,
# and the shard's remaining tests are run again in a fresh process, so one
# crash never hides the results of the others. The exit code is 0 only when
# every test of the shard passed and every process ended cleanly.
# BINARY 0 1 runs every test in one process, in the default order.
#
# One test alone: BINARY --gtest_filter=Suite.Name
set -u
bin=$1
index=$2
total=$3

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Tests that ended (passed or failed), tests that crashed, and the result.
declare -A ended=()
crashed=()
declare -A crash_rc=() crash_finding=() crash_lines=()
status=0

# execute [FILTER]: the process itself; sets $rc and prints its output.
execute() {
    if [ $# -eq 0 ]; then
        GTEST_SHARD_INDEX=$index GTEST_TOTAL_SHARDS=$total "$bin" >"$log" 2>&1
    else
        "$bin" --gtest_filter="$1" >"$log" 2>&1
    fi
    rc=$?
    cat "$log"
}

# run [FILTER]: one process over the shard (or over FILTER); sets $rc.
run() {
    execute "$@"
    # The leak checker stops the process's threads from a tracer of its own at
    # exit, and that tracer now and then dies of a signal before it has judged
    # anything ("LeakSanitizer has encountered a fatal error"): no test failed
    # and no leak was found. The process runs once more; a second such end,
    # or anything else, counts.
    if [ "$rc" -ne 0 ] && grep -q '^\[==========\] .* ran\.' "$log" && ! grep -q '^\[  FAILED  \]' "$log" &&
        grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
        ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$log"; then
        echo "run-shard: the leak checker failed at the exit without a finding: the process runs once more"
        execute "$@"
    fi
    while IFS= read -r name; do
        ended[$name]=1
    done < <(sed -n 's/^\[       OK \] \([^ ]*\) (.*/\1/p; s/^\[  FAILED  \] \([^ ]*\) (.*/\1/p' "$log")
    grep -q '^\[  FAILED  \]' "$log" && status=1
    if [ "$rc" -ne 0 ] && grep -q '^\[==========\] .* ran\.' "$log"; then
        status=1
        grep -q '^\[  FAILED  \]' "$log" ||
            echo "run-shard: every test passed, but the process ended with exit code $rc (a sanitizer report at exit?)"
    fi
    return 0
}

# The shard's test names, as --gtest_filter takes them.
shard_tests() {
    GTEST_SHARD_INDEX=$index GTEST_TOTAL_SHARDS=$total "$bin" --gtest_list_tests 2>/dev/null |
        awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }'
}

run
while ! grep -q '^\[==========\] .* ran\.' "$log"; do
    # The process ended inside a test: the last one started and not ended.
    current=$(sed -n 's/^\[ RUN      \] \(.*\)$/\1/p' "$log" | tail -n 1)
    status=1
    if [ -z "$current" ] || [ -n "${ended[$current]:-}" ]; then
        echo "run-shard: shard $index of $total ended (exit code $rc) outside any test"
        break
    fi
    echo "run-shard: CRASHED $current (exit code $rc)"
    crashed+=("$current")
    crash_rc[$current]=$rc
    # What the process printed after the test began: its first finding (a
    # sanitizer's, an abort's) and its first and last lines, kept for the end,
    # since only the end of a run's output may be kept where it is read.
    printed=$(awk '/^\[ RUN      \] /{n=0} {kept[n++]=$0} END{for (i=0; i<n; ++i) print kept[i]}' "$log")
    crash_finding[$current]=$(grep -m 1 -E 'ERROR: |runtime error|terminate called|Assertion|FATAL|CHECK failed|stopping$' <<<"$printed")
    crash_lines[$current]=$(awk '{kept[NR]=$0} END{for (i=1; i<=NR; ++i) if (i<=20 || i>NR-30) print "    | " kept[i]; else if (i==21) print "    | ..."}' <<<"$printed")
    ended[$current]=1
    rest=()
    while IFS= read -r name; do
        [ -z "${ended[$name]:-}" ] && rest+=("$name")
    done < <(shard_tests)
    [ ${#rest[@]} -eq 0 ] && break
    echo "run-shard: running the shard's ${#rest[@]} remaining tests in a new process"
    run "$(IFS=:; echo "${rest[*]}")"
done

# Each crash's output, then a line each, last, where a short tail shows them.
for name in "${crashed[@]}"; do
    echo "run-shard: $name printed, after it began:"
    echo "${crash_lines[$name]}"
done
for name in "${crashed[@]}"; do
    code=${crash_rc[$name]}
    [ "$code" -gt 128 ] && code="$code, signal $(kill -l $((code - 128)) 2>/dev/null)"
    finding=${crash_finding[$name]}
    echo "run-shard: CRASHED $name (exit code $code)${finding:+: $finding}"
done
exit $status
