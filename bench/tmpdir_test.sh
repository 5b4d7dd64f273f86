#!/bin/bash
# base_bench keeps its work under $TMPDIR: it refuses one that does not exist rather than fall
# back to /tmp, and in one that does it runs and leaves nothing behind.
# Usage: tmpdir_test.sh BASE_BENCH
set -u
bench=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

status=0
TMPDIR="$tmp/missing" "$bench" --lines 1000 --repeat 1 >"$tmp/out" 2>"$tmp/err" || status=$?
if [[ $status -eq 0 ]] || ! grep -qF "no temporary folder in $tmp/missing" "$tmp/err"; then
    echo "FAIL: TMPDIR=$tmp/missing: exit $status, $(cat "$tmp/err")"
    failed=1
fi

mkdir "$tmp/work"
status=0
TMPDIR="$tmp/work" "$bench" --lines 1000 --repeat 1 >"$tmp/out" 2>"$tmp/err" || status=$?
if [[ $status -ne 0 || $(grep -c '^1000 ' "$tmp/out") -ne 7 ]]; then
    echo "FAIL: TMPDIR=$tmp/work: exit $status, $(cat "$tmp/err")"
    failed=1
fi
if [[ -n $(ls -A "$tmp/work") ]]; then
    echo "FAIL: left in TMPDIR: $(ls -A "$tmp/work")"
    failed=1
fi
exit $failed
