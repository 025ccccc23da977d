#!/bin/bash
# velkaro-book as a user runs it: whole processes, start-up included, against what the
# same work costs at least (reading the file with cat; a durable copy: cp, then syncing
# the copy and its folder). Each row runs baseline and command in interleaved pairs,
# alternating which goes first, and gives the median ratio, its range and the medians
# of both, then runs the command once more for its peak memory: the process's maximum
# resident size above that of a command that only starts (velkaro-book --version).
#
# Usage: bench/whole_process.sh BUILD_DIR [RUNS] [SIZES]
#   RUNS pairs per row (default 5); SIZES the large playbooks' play counts
#   (default "20000 200000"). The playbooks are written to $VELKARO_BENCH_DIR
#   (default /tmp/velkaro-bench), never into the source tree.
set -eu
build=$(cd "$1" && pwd)
runs=${2:-5}
sizes=${3:-"20000 200000"}
work=${VELKARO_BENCH_DIR:-/tmp/velkaro-bench}
book=$build/velkaro-book
writer=$build/velkaro_write_playbook
mkdir -p "$work"

# Milliseconds of wall clock one run takes, its output discarded and its input empty (the
# verb list below is the loop's input). Exit status 1 of check (findings) is a success.
elapsed() {
    local start=$EPOCHREALTIME status=0
    "$@" </dev/null >/dev/null 2>&1 || status=$?
    local end=$EPOCHREALTIME
    if [ "$status" -gt 1 ]; then
        echo "failed ($status): $*" >&2
        exit 1
    fi
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) * 1000 }'
}

# "median min max" of the numbers on standard input, as a line: read fails on text
# without a line end, which would end the script.
spread() {
    sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                       printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}

durable_copy() {  # FROM TO
    cp "$1" "$2" && sync "$2" "$(dirname "$2")"
}

# Copies the playbook to where a command will change it, written to disk before the
# clock starts, and clears what an earlier run left.
fresh_copy() {  # FROM TO
    rm -f "$2" "${2%.sit}.bak" "$work/copy.sit"
    cp "$1" "$2" && sync "$2"
}

# pair LABEL PREPARE BASELINE -- COMMAND...: PREPARE and BASELINE are shell words run
# with eval before each run, untimed and timed.
pair() {
    local label=$1 prepare=$2 baseline=$3
    shift 4
    local ratios=() bases=() ops=() i b o
    for ((i = 0; i < runs; i++)); do
        eval "$prepare"
        if ((i % 2 == 0)); then
            b=$(elapsed eval "$baseline")
            eval "$prepare"
            o=$(elapsed "$@")
        else
            o=$(elapsed "$@")
            eval "$prepare"
            b=$(elapsed eval "$baseline")
        fi
        bases+=("$b") ops+=("$o")
        ratios+=("$(awk -v b="$b" -v o="$o" 'BEGIN { printf "%.4f", o / b }')")
    done
    read -r rm rlo rhi < <(printf '%s\n' "${ratios[@]}" | spread)
    read -r bm _ _ < <(printf '%s\n' "${bases[@]}" | spread)
    read -r om _ _ < <(printf '%s\n' "${ops[@]}" | spread)
    eval "$prepare"
    local peak=$(($(peak_kb "$@") - startup_kb))
    printf '| %s | %.2f× (%.2f–%.2f) | %s ms | %s ms | %d MB |\n' "$label" "$rm" "$rlo" "$rhi" "$bm" "$om" $((peak / 1024))
}

peak_kb() {  # COMMAND...: the maximum resident size in KB
    # time's report goes to a file: the command's own error output is discarded, and a
    # failed command puts a line of its own above the figure.
    /usr/bin/time -f '%M' -o "$work/peak" "$@" </dev/null >/dev/null 2>&1 || true
    tail -n 1 "$work/peak"
}

playbook() {  # PLAYS [OPTIONS...]: the path of a generated playbook, written once
    local plays=$1
    shift
    local name="plays-$plays$(printf '%s' "$*" | tr -c 'a-z0-9' '-').sit"
    [ -f "$work/$name" ] || "$writer" "$work/$name" "$plays" "$@"
    echo "$work/$name"
}

middle() {  # PLAYS: the number of the play the generator writes in the middle
    echo $((10 * ($1 / 2) + 1))
}

startup_kb=$(peak_kb "$book" --version)
echo "machine: $(nproc) processors; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "peak memory: the command's maximum resident size above that of velkaro-book --version ($startup_kb KB)"
echo
echo "| operation | median ratio (range) | baseline median | command median | peak memory |"
echo "|---|---|---|---|---|"

pair "start-up: velkaro-book --version / /bin/true" : "/bin/true" -- "$book" --version
pair "start-up: velkaro --version / /bin/true" : "/bin/true" -- "$build/velkaro" --version
for plays in 200 $sizes; do
    file=$(playbook "$plays")
    size=$(du -m "$file" | cut -f1)
    number=$(middle "$plays")
    last=$(( 10 * (plays - 1) + 1 ))
    pair "list, $plays plays ($size MB) / cat" : "cat $file" -- "$book" list "$file"
    pair "list --json, $plays plays / cat" : "cat $file" -- "$book" list --json "$file"
    pair "show of the last play, $plays plays / cat" : "cat $file" -- "$book" show "$file" "$last" 1
    pair "check, $plays plays / cat" : "cat $file" -- "$book" check "$file"
done

for plays in $sizes; do
    for order in listed shuffled; do
        options=()
        [ "$order" = shuffled ] && options=(--shuffled)
        source=$(playbook "$plays" "${options[@]}")
        target=$work/target.sit
        pair "compact, $plays plays, $order / durable copy" "fresh_copy $source $target" \
            "durable_copy $source $work/copy.sit" -- "$book" compact "$target"
    done
    source=$(playbook "$plays" --long-play 20)
    target=$work/target.sit
    number=$(middle "$plays")
    prepare="fresh_copy $source $target"
    copy="durable_copy $source $work/copy.sit"
    pair "move --auto-update over 20 steps, $plays plays / durable copy" "$prepare" "$copy" -- \
        "$book" move "$target" "$number" 1 3 2000 2000 --auto-update
    pair "edit, $plays plays / durable copy" "$prepare; echo '{\"cones\": 2}' > $work/edit.json" "$copy" -- \
        "$book" edit "$target" "$number" 2 --json-in "$work/edit.json"
    while read -r verb arguments; do
        # shellcheck disable=SC2086  # the arguments are words
        pair "$verb, $plays plays / durable copy" "$prepare" "$copy" -- "$book" "$verb" "$target" $arguments
    done <<VERBS
new-play Fast_break
add-step $number
insert-step $number 2
delete-step $number 2
move-step $number 2 5
rename $number Renamed
duplicate-play $number
delete-play $number
mirror $number
move-play $number 1
VERBS
done

rm -f "$work/target.sit" "$work/target.bak" "$work/copy.sit" "$work/edit.json" "$work/peak"
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
