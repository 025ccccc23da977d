#!/bin/sh
# Runs each fuzz target for a while and prints its executions and speed.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS TARGET...
# Each target starts from its seeds (fuzz/corpus/TARGET), the sample playbooks and the
# inputs kept from earlier findings, and grows its own corpus in BUILD_DIR/corpus/TARGET.
# An input that breaks a target is left in BUILD_DIR/findings/TARGET/; keep it in
# fuzz/regressions/TARGET/ once the fault is fixed. Fails when any target found one.
set -u
build=$1
seconds=$2
shift 2
source=$(cd "$(dirname "$0")/.." && pwd)
failed=0
printf '%-22s %8s %10s %10s %s\n' target seconds executions "exec/s" result
for target in "$@"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    seeds="$source/fuzz/corpus/$target $source/examples"
    [ -d "$source/fuzz/regressions/$target" ] && seeds="$seeds $source/fuzz/regressions/$target"
    log="$build/$target.log"
    # shellcheck disable=SC2086  # the seed folders are separate arguments
    "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=1024 \
        -artifact_prefix="$findings/" "$corpus" $seeds >"$log" 2>&1
    status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$status" -eq 0 ]; then
        result=ok
    else
        result="FOUND A FAULT: see $log and $findings"
        failed=1
    fi
    printf '%-22s %8s %10s %10s %s\n' "$target" "$seconds" "${executions:-?}" "${speed:-?}" "$result"
done
exit $failed
