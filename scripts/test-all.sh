#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test (the windowed ones
# under a virtual X server).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/debug"

cd "$root"
git ls-files -co --exclude-standard '*.cpp' '*.h' | grep -v '^build' | xargs clang-format --dry-run --Werror

export LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$root/build/debug" --output-on-failure -j"$(nproc)"
