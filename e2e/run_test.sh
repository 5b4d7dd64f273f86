#!/bin/bash
# run.sh ends every process of a run with it: a script that fails leaving behind background
# processes that hold the output open, some in sessions of their own, a bus daemon that forked
# and the accessibility bus that the session bus started on demand. run.sh must return the
# script's status at once, its output closed, and nothing of the run may remain. Likewise when
# run.sh itself is stopped by TERM.
# shellcheck source=lib.sh
source "$E2E_LIB"
e2e_init
run=$E2E_DIR/run.sh

# The script under test; its first argument is the folder where it leaves what it saw.
cat >strays.sh <<'EOF'
set -u
out=$1
echo "$E2E_RUN_ID" >"$out/id"
sleep 900 &
echo $! >>"$out/strays"
setsid sleep 900 &
echo $! >>"$out/strays"
# Double fork: the parent is gone at once, the child belongs to init.
(setsid sleep 900 & echo $! >>"$out/strays")
if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --print-pid >>"$out/strays" 2>/dev/null
fi
if command -v dbus-send >/dev/null && [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] &&
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; then
    echo yes >"$out/accessibility_bus"
fi
# What carries the run's variable now, as "pid name".
for file in $(grep -lsxzF "E2E_RUN_$E2E_RUN_ID=1" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)" >>"$out/marked"
done
if [[ ${STOP_HERE:-0} == 1 ]]; then
    touch "$out/ready"
    wait
fi
touch "$out/ended"
exit "${EXIT_STATUS:-3}"
EOF

# Starts run.sh on strays.sh in the background with its output read through a pipe, as CTest
# reads it; the folder gets run_pid, the status and "closed" once no process holds the pipe.
start_run() {
    local out=$1
    shift
    mkdir -p "$out"
    {
        env "$@" bash "$run" "$E2E_WORK/strays.sh" "$out" &
        echo $! >"$out/run_pid"
        status=0
        wait $! || status=$?
        echo "$status" >"$out/status"
    } 2>&1 | {
        cat >"$out/output"
        touch "$out/closed"
    } &
}

# Waits up to SECONDS for the file.
wait_for() {
    local file=$1 seconds=$2
    local deadline=$(($(_e2e_now_ms) + seconds * 1000))
    while [[ ! -e $file ]]; do
        if ! _e2e_before "$deadline"; then
            _e2e_log "run.sh wrote:"
            cat "$(dirname "$file")/output" >&2 2>/dev/null || true
            e2e_fail "no $(basename "$file") within $seconds s"
        fi
        _e2e_sleep 0.1
    done
}

# Checks that what the run's script found marked included its strays, and that nothing carrying
# the run's variable is left.
expect_all_ended() {
    local out=$1 id pid left
    id=$(cat "$out/id")
    [[ $id =~ ^[0-9a-f]{32}$ ]] || e2e_fail "the script got no run id: '$id'"
    [[ -s $out/strays ]] || e2e_fail "the script started no strays"
    while read -r pid; do
        grep -q "^$pid " "$out/marked" || e2e_fail "stray $pid did not carry the run's variable"
    done <"$out/strays"
    if [[ -e $out/accessibility_bus ]]; then
        grep -q ' at-spi-bus-laun' "$out/marked" ||
            e2e_fail "the accessibility bus did not carry the run's variable"
    fi
    left=$(grep -lsxzF "E2E_RUN_$id=1" /proc/[0-9]*/environ || true)
    if [[ -n $left ]]; then
        ps -o pid=,args= -p "$(echo "$left" | sed 's|/proc/\([0-9]*\)/environ|\1|' | paste -sd,)" >&2
        e2e_fail "processes of the run outlived it"
    fi
}

# A failed script leaves processes behind.
start_run "$E2E_WORK/failed" EXIT_STATUS=3
wait_for "$E2E_WORK/failed/ended" 120
wait_for "$E2E_WORK/failed/closed" 30
e2e_expect_eq "$(cat "$E2E_WORK/failed/status")" 3 "run.sh's status after a failed script"
expect_all_ended "$E2E_WORK/failed"

# The script's status goes through unchanged: skipped and passed.
for status in 77 0; do
    start_run "$E2E_WORK/status_$status" EXIT_STATUS=$status
    wait_for "$E2E_WORK/status_$status/closed" 150
    e2e_expect_eq "$(cat "$E2E_WORK/status_$status/status")" $status "run.sh's status"
    expect_all_ended "$E2E_WORK/status_$status"
done

# A child killed between its fork and its exec runs the script's exit trap: the cleanup there
# must leave the script's folder and processes alone.
cat >killed_children.sh <<'EOF'
source "$E2E_LIB"
e2e_init
sleep 60 &
E2E_PIDS+=("$!")
for _ in {1..100}; do
    sleep 30 &
    kill $! 2>/dev/null || true
done
[[ -d $E2E_WORK ]] || e2e_fail "the work folder is gone"
kill -0 "${E2E_PIDS[0]}" || e2e_fail "the script's process was stopped"
e2e_pass
EOF
bash "$run" "$E2E_WORK/killed_children.sh" >killed_children.out 2>&1 ||
    e2e_fail "killed children ended the script's run: $(grep -v '^dbus\|SpiReg' killed_children.out)"

# run.sh stopped while its script waits.
start_run "$E2E_WORK/stopped" STOP_HERE=1
wait_for "$E2E_WORK/stopped/ready" 120
kill -TERM "$(cat "$E2E_WORK/stopped/run_pid")"
wait_for "$E2E_WORK/stopped/closed" 30
e2e_expect_eq "$(cat "$E2E_WORK/stopped/status")" 143 "run.sh's status when stopped"
[[ ! -e $E2E_WORK/stopped/ended ]] || e2e_fail "the script ran on after run.sh was stopped"
expect_all_ended "$E2E_WORK/stopped"

# A run never stops another's process that took the number of one of its own: pids wrap round
# quickly while tests run side by side. Only root can choose a new process's number.
if [[ $(id -u) == 0 && -w /proc/sys/kernel/ns_last_pid ]]; then
    # Runs SCRIPT through run.sh with the folder OUT; once the script wrote a number into
    # OUT/number, starts COMMAND... as that process number (tried while the run lasts, 30 s at
    # most), lets the script go on (OUT/go), and fails with FAULT unless that process outlived
    # the run.
    # Usage: outlives_run SCRIPT OUT FAULT COMMAND...
    outlives_run() {
        local script=$1 out=$2 fault=$3 run_pid n victim=
        shift 3
        mkdir -p "$out"
        bash "$run" "$script" "$out" >"$out/output" 2>&1 &
        run_pid=$!
        wait_for "$out/number" 120
        n=$(cat "$out/number")
        local deadline=$(($(_e2e_now_ms) + 30000))
        while kill -0 "$run_pid" 2>/dev/null && _e2e_before "$deadline"; do
            echo $((n - 1)) >/proc/sys/kernel/ns_last_pid
            "$@" &
            if [[ $! == "$n" ]]; then
                victim=$!
                break
            fi
            kill $! 2>/dev/null || true
            _e2e_sleep 0.02
        done
        touch "$out/go"
        wait "$run_pid" || e2e_fail "run.sh failed: $(cat "$out/output")"
        if [[ -z $victim ]]; then
            # As run.sh keeps a session's number while it ends the session.
            _e2e_log "the number $n stayed taken while the run lasted"
            return 0
        fi
        kill -0 "$victim" 2>/dev/null || e2e_fail "$fault"
        kill "$victim"
    }

    # A run being ended: a stray that left the session and waits out TERM keeps run.sh ending
    # it, while a new session takes the session's number.
    cat >lingers.sh <<'EOF'
out=$1
sid=$(ps -o sid= -p $$ | tr -d ' ')
setsid bash -c 'trap "" TERM; sleep 2' &
echo "$sid" >"$out/number"
EOF
    outlives_run "$E2E_WORK/lingers.sh" "$E2E_WORK/reused" \
        "run.sh stopped a session that took its number" setsid sleep 30

    # A script's cleanup, after the script's child had ended and its number was taken.
    cat >ended_child.sh <<'EOF'
out=$1
source "$E2E_LIB"
e2e_init
sleep 0.1 &
E2E_PIDS+=("$!")
wait "$!"
echo "${E2E_PIDS[0]}" >"$out/number"
until [[ -e $out/go ]]; do sleep 0.05; done
e2e_pass
EOF
    outlives_run "$E2E_WORK/ended_child.sh" "$E2E_WORK/ended_child" \
        "a script's cleanup stopped a process that took the number of its own" sleep 30
fi

e2e_pass
