#!/usr/bin/env bash
# Installs what is missing, builds the four programs and the square pictures, prepares the
# working folder run/ once (pictures, settings, the sample problem base) and starts the trainer
# in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the four programs and the square pictures: the tests, fuzzers and benchmarks are for
# scripts/test-all.sh.
cmake --build "$build" -j"$(nproc)" --target trainer editor generator gen_tuner pictures

work="$root/run"
mkdir -p "$work/Image"
# The user's files in run/ are kept between runs: only what is missing is copied.
for set in BMP JPG; do
    mkdir -p "$work/$set"
    cp -n "$build"/assets/"$set"/* "$work/$set/"
done
[ -e "$work/set_figure.txt" ] || cp "$root/assets/set_figure.txt" "$work/set_figure.txt"
[ -e "$work/sample.pos" ] || cp "$root/assets/sample.pos" "$work/sample.pos"

cd "$work"
exec "$build/trainer/trainer" "$@"
