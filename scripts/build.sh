#!/usr/bin/env bash
# Configures and builds the project with warnings as errors.
# Usage: scripts/build.sh [FOLDER [BUILD_TYPE]] [CMAKE_OPTION...]; FOLDER defaults to build/debug
# and BUILD_TYPE (Debug, Release, RelWithDebInfo or MinSizeRel) to Debug.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/debug}"
shift || true
build_type=Debug
if [[ $# -gt 0 && $1 != -* ]]; then
    build_type=$1
    shift
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DMATE2_WERROR=ON "$@" \
    >/dev/null
cmake --build "$build" -j"$(nproc)"
