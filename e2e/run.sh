#!/bin/bash
# Runs one end-to-end script under a virtual X server of its own, inside a session bus of its
# own (for AT-SPI). Usage: run.sh SCRIPT [ARGS...]; the script sources "$E2E_LIB". Exits with the
# script's status once every process of the run has ended: whatever the script started, the bus
# daemons and the accessibility services are stopped with it, failed or not, so that none keeps
# CTest's output open.
set -euo pipefail
script=$1
shift
export E2E_LIB=${E2E_LIB:-$(cd "$(dirname "$0")" && pwd)/lib.sh}
bus=()
if command -v dbus-run-session >/dev/null; then
    bus=(dbus-run-session --)
fi

# The run has a session of its own, and every process of it carries the variable E2E_RUN_<id>
# in its environment: daemons leave the session (dbus-daemon, at-spi-bus-launcher) but keep the
# variable. This script and its helpers never carry it, so they never find themselves; a run
# inside a run carries both. Scripts find their id in E2E_RUN_ID.
id=$(tr -d - </proc/sys/kernel/random/uuid)
mark=E2E_RUN_$id=1
session=
# A process of the session that is ended last: while it lives, the session's id cannot name a new
# process, so a later run that took the number (pids wrap round quickly while tests run) is never
# taken for this one.
anchor_file=$(mktemp)
anchor=

# Prints the processes of the run, one id a line.
run_pids() {
    local file pid line state sid
    for file in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$file" || continue
        # The name in parentheses may hold spaces.
        read -r state _ _ sid _ <<<"${line##*) }"
        pid=${file#/proc/}
        pid=${pid%/stat}
        # A zombie holds nothing open, and only its parent can take it away.
        if [[ $sid == "$session" && $state != Z && $pid != "$$" ]]; then
            echo "$pid"
        fi
    done
    { grep -lsxzF -- "$mark" /proc/[0-9]*/environ || true; } | while read -r file; do
        pid=${file#/proc/}
        echo "${pid%/environ}"
    done
}

# Stops every process of the run: asked for 3 s, then killed; one that outlives 5 s more (in an
# uninterruptible wait) is named. The anchor goes last.
end_run() {
    anchor=${anchor:-$(cat "$anchor_file" 2>/dev/null || true)}
    rm -f "$anchor_file"
    stop_others
    [[ -z $anchor ]] || kill -s KILL "$anchor" 2>/dev/null || true
}

stop_others() {
    local round pids signal=TERM
    for round in {1..80}; do
        pids=$(run_pids | { grep -vx -- "${anchor:--}" || true; } | sort -u)
        [[ -n $pids ]] || return 0
        if ((round > 30)); then
            signal=KILL
        fi
        # shellcheck disable=SC2086 # one id a word
        kill -s "$signal" $pids 2>/dev/null || true
        sleep 0.1
    done
    echo "e2e: processes of the run outlived it:" >&2
    # shellcheck disable=SC2086
    ps -o pid=,args= -p "$(echo $pids | tr ' ' ,)" >&2 || true
}

# Stopped from outside (Ctrl-C, a timeout's TERM): the run goes too.
for signal in HUP INT TERM; do
    # shellcheck disable=SC2064 # the signal's number now
    trap "end_run; exit $((128 + $(kill -l $signal)))" $signal
done

# setsid in a child that leads no process group makes that child the session's leader itself,
# so its id names the session (--wait: had it to fork, it still ends with the script).
# -noreset: what lib.sh sets up on the server (the keymap) must outlive the moments when no
# program is connected, at which Xvfb would otherwise start afresh.
env "E2E_RUN_$id=1" E2E_RUN_ID="$id" \
    setsid --wait bash -c 'sleep infinity </dev/null >/dev/null 2>&1 & echo $! >"$0"; exec "$@"' \
    "$anchor_file" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "${bus[@]}" \
    bash "$script" "$@" &
session=$!
status=0
wait "$session" || status=$?
end_run
exit "$status"
