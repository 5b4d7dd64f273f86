#!/bin/bash
# Times trainer, editor and generator from the moment a base is picked in the file dialog
# (Return pressed) to their main window shown, on a base of LINES lines made of the sample's
# problems repeated. Prints the median of REPEAT runs per program.
#
# Usage: bench/window_time.sh BUILD_DIR [LINES] [REPEAT]   (e.g. build/release 1000000 5)
# Needs xvfb-run and xdotool; runs under an X server of its own.
set -euo pipefail
if [[ -z ${WINDOW_TIME_INNER:-} ]]; then
    export WINDOW_TIME_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:?usage: window_time.sh BUILD_DIR [LINES] [REPEAT]}" && pwd)
lines=${2:-1000000}
repeat=${3:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/window_time.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home LANG=C.UTF-8
mkdir -p "$HOME" "$work/Image"
cp -r "$build/assets/BMP" "$build/assets/JPG" "$work/"
cp "$root/assets/set_figure.txt" "$work/"
awk -v n="$lines" '{ line[NR] = $0 } END { for (i = 0; i < n; i++) print line[i % NR + 1] }' \
    "$root/assets/sample.pos" >"$work/b.pos"
cd "$work"

declare -A dialog=(
    [trainer]="Выберите файл базы, для решений задач"
    [editor]="Выберите файл базы, для редактирования"
    [generator]="Выберите файл для сохранения сгенерированных задач"
)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One run: the program from Return in its dialog to its window; prints milliseconds.
one_run() {
    local program=$1 pid window start
    cp b.pos base.pos
    rm -f number.txt
    sync
    "$build/$program/$program" >/dev/null 2>&1 &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --name "^${dialog[$program]}\$" | head -n 1)
    xdotool windowfocus --sync "$window"
    xdotool type --delay 10 "$work/base.pos"
    sleep 0.5
    start=$(now_ms)
    xdotool key Return
    until xdotool search --onlyvisible --name '^Мат в 2 хода$' >/dev/null 2>&1; do
        sleep 0.005
    done
    echo $(($(now_ms) - start))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

echo "base: $lines lines, $(($(stat -c %s b.pos) / 1048576)) MB"
for program in trainer editor generator; do
    times=()
    for ((r = 0; r < repeat; r++)); do
        times+=("$(one_run "$program")")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    echo "$program: median ${median} ms (runs: ${times[*]})"
done
