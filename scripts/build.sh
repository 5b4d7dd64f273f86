#!/usr/bin/env bash
# Configures and builds the project into the folder given (default build/debug).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/debug}"
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMATE2_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
