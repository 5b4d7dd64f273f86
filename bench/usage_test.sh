#!/bin/bash
# mate2_bench refuses arguments it cannot use with one usage line naming all its modes, and
# still runs each mode when they are right. Usage: usage_test.sh MATE2_BENCH BASE.pos
set -uo pipefail
bench=$1
base=$2
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

refused() {
    local status=0
    "$bench" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
    local usage
    usage=$(cat "$tmp/err")
    if [[ $status -eq 0 || -s $tmp/out ||
        $usage != *"mate2_bench BASE.pos"* ||
        $usage != *"--replies BASE.pos"* ||
        $usage != *"--generator MIN_DEFENCES FIRST_MOVE BASE.pos"* ]]; then
        echo "FAIL: mate2_bench $* exited $status and wrote '$usage'"
        failed=1
    fi
}

ran() {
    local status=0
    "$bench" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
    if [[ $status -ne 0 ]] || ! grep -qE '^checksum	[0-9a-f]{16}$' "$tmp/out"; then
        echo "FAIL: mate2_bench $* exited $status: $(cat "$tmp/err")"
        failed=1
    fi
}

refused
refused --replies
refused --generator 1 0
refused --generator 1 0 "$base" extra
refused "$base" "$base"
refused --keys "$base"
refused ""

# A few lines keep the runs short.
head -n 5 "$base" >"$tmp/few.pos"
ran "$tmp/few.pos"
ran --replies "$tmp/few.pos"
ran --generator 1 0 "$tmp/few.pos"
exit $failed
