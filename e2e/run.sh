#!/bin/bash
# Runs one end-to-end script under a virtual X server of its own, inside a session bus of its
# own (for AT-SPI). Usage: run.sh SCRIPT [ARGS...]; the script sources "$E2E_LIB".
set -euo pipefail
script=$1
shift
export E2E_LIB=${E2E_LIB:-$(cd "$(dirname "$0")" && pwd)/lib.sh}
# -noreset: what lib.sh sets up on the server (the keymap) must outlive the moments when no
# program is connected, at which Xvfb would otherwise start afresh.
bus=()
if command -v dbus-run-session >/dev/null; then
    bus=(dbus-run-session --)
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "${bus[@]}" bash "$script" "$@"
