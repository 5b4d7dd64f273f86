# Shell library for end-to-end tests of our GTK+ 2 programs under Xvfb: start a program, wait
# for its windows, answer its dialogs, click and type, look at pixels, close it and check how
# it ended. Scripts run through run.sh (an X server and a session bus of their own) and begin
#
#     source "$E2E_LIB"
#     e2e_init
#
# then drive the program and end with e2e_pass. Every e2e_* step fails the test on its own,
# with a screenshot, when it does not get what it waits for; e2e_init turns on errexit and
# pipefail, so a failure inside $(...) ends the script too. Positions are window-relative.
#
# Environment given by add_e2e_test: E2E_EXE_<target> (each program's path), E2E_SEND_CLOSE,
# E2E_CYRILLIC_KEYS, E2E_ARTIFACT_DIR (screenshots are kept there). E2E_KEEP=1 keeps the work
# folder.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TIMEOUT=${E2E_TIMEOUT:-30}   # seconds each wait may take (a loaded machine is slow)
E2E_CLICK_PAUSE=${E2E_CLICK_PAUSE:-0.3}  # two clicks 0.1 s apart make a double click
E2E_PID=
E2E_PIDS=()
E2E_AS=()  # the command the AT-SPI readers run under: that of the program read (its user)

_e2e_now_ms() {
    local now=${EPOCHREALTIME/[.,]/}
    echo $((now / 1000))
}

# Waits poll the clock and sleep many times a second, and a new process costs milliseconds of
# CPU on a virtual machine, which many tests side by side share: these two start none.
# Whether the time now is before DEADLINE (in milliseconds, as _e2e_now_ms).
_e2e_before() {
    local now=${EPOCHREALTIME/[.,]/}
    ((now / 1000 < $1))
}

# Sleeps SECONDS (a decimal fraction allowed): a read that times out on a pipe nobody writes.
_e2e_sleep() {
    if [[ -n ${_E2E_SLEEP_FD:-} ]]; then
        read -rt "$1" -u "$_E2E_SLEEP_FD" || true
    else
        sleep "$1"
    fi
}

_e2e_log() {
    echo "e2e: $*" >&2
}

# Fails the test: prints the message, keeps a screenshot, ends the script with status 1.
e2e_fail() {
    _e2e_log "FAIL: $*"
    e2e_screenshot failure >/dev/null 2>&1 || true
    if [[ -n ${E2E_PROGRAM:-} ]]; then
        _e2e_log "$E2E_PROGRAM wrote:"
        tail -n 20 "$E2E_TMP/$E2E_PROGRAM.out" "$E2E_TMP/$E2E_PROGRAM.err" >&2 2>/dev/null || true
        # Whole, beside the screenshot: a sanitizer's report is longer than the lines shown.
        cp "$E2E_TMP/$E2E_PROGRAM.out" "$E2E_TMP/$E2E_PROGRAM.err" "$E2E_ARTIFACT_DIR/" \
            2>/dev/null || true
    fi
    exit 1
}

# Ends the script as skipped (CTest counts status 77 as skipped).
e2e_skip() {
    _e2e_log "SKIP: $*"
    exit 77
}

e2e_pass() {
    _e2e_log "PASS"
    exit 0
}

# Whether the process PID is one of this run's: it carries the run's variable (see run.sh), or,
# for a script started without run.sh, it is in this script's session. A number that a process
# of ours left when it ended may name another test's process by now: pids wrap round quickly
# while tests run side by side.
_e2e_of_this_run() {
    local pid=$1 line sid
    if [[ -n ${E2E_RUN_ID:-} ]]; then
        # A bare return in the EXIT trap would give the status of the command before the trap.
        grep -qsxzF "E2E_RUN_$E2E_RUN_ID=1" "/proc/$pid/environ" || return 1
        return 0
    fi
    read -r line 2>/dev/null <"/proc/$pid/stat" || return 1
    read -r _ _ _ sid _ <<<"${line##*) }"
    [[ $sid == "$(ps -o sid= -p $$ | tr -d ' ')" ]]
}

_e2e_cleanup() {
    # A child killed between its fork and its exec runs the script's exit trap too: it must
    # neither stop the script's processes nor take its folder away.
    [[ $BASHPID == "$$" ]] || return 0
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        if _e2e_of_this_run "$pid"; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    if [[ ${E2E_KEEP:-0} != 1 && -n ${E2E_TMP:-} ]]; then
        rm -rf "$E2E_TMP"
    fi
}

# Prepares a run: a fresh HOME (the file chooser remembers its mode there), a UTF-8 locale
# (without it Cyrillic titles cannot be searched), and a fresh work folder made current.
e2e_init() {
    set -eo pipefail
    [[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY; run the script through run.sh" >&2; exit 1; }
    command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
    # Russian letters on keys of their own, so that typing them never loses one.
    if [[ -n ${E2E_CYRILLIC_KEYS:-} ]]; then
        "$E2E_CYRILLIC_KEYS" || e2e_fail "cannot put the Russian letters on the keyboard"
    fi
    # Opened read and write, the pipe never reports its end: reads on it wait out their timeout.
    exec {_E2E_SLEEP_FD}<> <(:)
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
    trap _e2e_cleanup EXIT
    export HOME=$E2E_TMP/home
    mkdir -p "$HOME/.local/share"
    export LANG=C.UTF-8
    unset LC_ALL
    E2E_WORK=$E2E_TMP/work
    mkdir -p "$E2E_WORK"
    cd "$E2E_WORK" || exit 1
    E2E_ARTIFACT_DIR=${E2E_ARTIFACT_DIR:-$E2E_TMP/artifacts}
    rm -rf "$E2E_ARTIFACT_DIR"
    mkdir -p "$E2E_ARTIFACT_DIR"
    # Message box texts are read through AT-SPI when it is there.
    E2E_ATSPI=0
    if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null
    then
        E2E_ATSPI=1
    fi
}

# Starts a program in the background in the current folder; its output goes to
# $E2E_TMP/<name>.out and .err. Sets E2E_PID.
e2e_start() {
    local program=$1
    shift
    [[ -x $program ]] || e2e_fail "no program at '$program'"
    local name
    name=$(basename "$program")
    if [[ $E2E_ATSPI == 1 ]]; then
        GTK_MODULES=gail:atk-bridge "$program" "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    else
        "$program" "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    fi
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    E2E_PROGRAM=$name
}

# Prints what the program started last wrote to its standard output.
e2e_output() {
    cat "$E2E_TMP/$E2E_PROGRAM.out"
}

# Sets E2E_PATTERN to the regular expression that matches exactly TITLE (for xdotool search).
_e2e_title_pattern() {
    local text=$1 c i
    E2E_PATTERN=^
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        case $c in
        [][\\.*^\$\(\){}?+\|/]) E2E_PATTERN+=\\$c ;;
        *) E2E_PATTERN+=$c ;;
        esac
    done
    E2E_PATTERN+=\$
}

# Sets E2E_FOUND to the first shown window titled exactly TITLE, or to nothing; with "dialog" as
# second argument, only a dialog (message boxes and file choosers are; an empty title matches
# other windows too).
_e2e_find_window() {
    local found window
    E2E_FOUND=
    _e2e_title_pattern "$1"
    found=$(xdotool search --onlyvisible --name "$E2E_PATTERN" 2>/dev/null) || true
    for window in $found; do
        if [[ ${2:-} != dialog ||
            $(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null || true) == *DIALOG* ]]; then
            E2E_FOUND=$window
            return 0
        fi
    done
}

# Waits until a window with exactly this title is shown, and prints its id. A second argument
# "dialog" waits for a dialog only.
e2e_wait_window() {
    local title=$1 kind=${2:-}
    local deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000))
    while true; do
        _e2e_find_window "$title" "$kind"
        if [[ -n $E2E_FOUND ]]; then
            echo "$E2E_FOUND"
            return 0
        fi
        if [[ -n $E2E_PID ]] && ! kill -0 "$E2E_PID" 2>/dev/null; then
            e2e_fail "the program ended while a window '$title' was awaited"
        fi
        _e2e_before "$deadline" || e2e_fail "no window '$title' within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.05
    done
}

# Waits until the window is no longer shown.
e2e_wait_gone() {
    local window=$1 timeout=${2:-$E2E_TIMEOUT}
    local deadline=$(($(_e2e_now_ms) + timeout * 1000))
    while [[ $(xwininfo -id "$window" 2>/dev/null || true) == *IsViewable* ]]; do
        _e2e_before "$deadline" || e2e_fail "window $window still shown after ${timeout} s"
        _e2e_sleep 0.05
    done
}

# Fails unless no window with this title is shown.
e2e_expect_no_window() {
    _e2e_find_window "$1"
    [[ -z $E2E_FOUND ]] || e2e_fail "a window '$1' is shown"
}

# Gives the window the keyboard: without a window manager nobody else does.
e2e_focus() {
    xdotool windowfocus --sync "$1" || e2e_fail "cannot focus window $1"
}

# Chooses a file in the file-open dialog titled TITLE by typing its absolute path (a leading
# "/" opens the location field, whatever mode the dialog is in). Sets E2E_PICKED_MS to the
# moment the name is confirmed, from which the program's answer can be timed.
e2e_pick_file() {
    local title=$1 path=$2
    [[ $path == /* ]] || e2e_fail "e2e_pick_file needs an absolute path, not '$path'"
    local dialog
    dialog=$(e2e_wait_window "$title" dialog)
    e2e_focus "$dialog"
    xdotool type --delay 20 "$path"
    _e2e_check_file_name "$path"
    E2E_PICKED_MS=$(_e2e_now_ms)
    xdotool key Return
    e2e_wait_gone "$dialog"
}

# Makes sure the file dialog's entry holds what was typed (see set_file_name.py): a key lost
# on a loaded machine would open another file. Programs without the accessibility bridge are
# taken as they are.
_e2e_check_file_name() {
    [[ $E2E_ATSPI == 1 && -n ${E2E_PROGRAM:-} ]] || return 0
    local status=0
    "${E2E_AS[@]}" /usr/bin/python3 "$E2E_DIR/set_file_name.py" "$E2E_PROGRAM" "$1" 5 || status=$?
    [[ $status == 0 || $status == 3 ]] || e2e_fail "the file dialog does not take '$1'"
}

# Types a name (bare: saved in the dialog's folder; or absolute) into the file-save dialog
# titled TITLE and confirms it. The name of an existing file needs a third argument, the answer
# to the question the dialog then asks: "yes" replaces the file, "no" leaves the dialog shown.
e2e_save_file() {
    local title=$1 name=$2 replace=${3:-}
    local dialog
    dialog=$(e2e_wait_window "$title" dialog)
    e2e_focus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    _e2e_check_file_name "$name"
    xdotool key Return
    if [[ -n $replace ]]; then
        e2e_answer_question "$(e2e_wait_question "$dialog")" "$replace"
    fi
    [[ $replace == no ]] || e2e_wait_gone "$dialog"
}

# Waits for the question that the dialog DIALOG asks over itself (a file-save dialog before it
# replaces a file) and prints its id. The question has no title: it is the program's shown
# window that stands for DIALOG.
e2e_wait_question() {
    local dialog=$1 owner window
    owner=$(printf '0x%x' "$dialog")
    local deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000))
    while true; do
        for window in $(xdotool search --all --onlyvisible --pid "$E2E_PID" 2>/dev/null || true); do
            if [[ $(xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null || true) == *" $owner" ]]; then
                echo "$window"
                return 0
            fi
        done
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while a question was awaited"
        _e2e_before "$deadline" ||
            e2e_fail "no question over window $dialog within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.05
    done
}

# Answers the question QUESTION with yes (Return on its focused default button) or no
# (Escape), and waits until it is gone.
e2e_answer_question() {
    local question=$1 answer=$2
    e2e_focus "$question"
    case $answer in
    yes) xdotool key Return ;;
    no) xdotool key Escape ;;
    *) e2e_fail "answer yes or no, not '$answer'" ;;
    esac
    e2e_wait_gone "$question"
}

# Cancels the dialog titled TITLE.
e2e_cancel_dialog() {
    local dialog
    dialog=$(e2e_wait_window "$1" dialog)
    e2e_focus "$dialog"
    xdotool key Escape
    e2e_wait_gone "$dialog"
}

# Prints the text of the message box that the program started last shows now, read through
# AT-SPI; returns 77 when AT-SPI is not available.
e2e_message_text() {
    [[ $E2E_ATSPI == 1 ]] || return 77
    "${E2E_AS[@]}" /usr/bin/python3 "$E2E_DIR/read_message.py" "$E2E_PROGRAM" "$E2E_TIMEOUT"
}

# Waits for a message box titled TITLE, checks its text when AT-SPI can read it, and closes
# it with Return on its focused OK button.
e2e_confirm_message() {
    local title=$1 text=${2-}
    local box
    box=$(e2e_wait_window "$title" dialog)
    if [[ $# -ge 2 ]]; then
        local shown status=0
        shown=$(e2e_message_text) || status=$?
        if [[ $status == 0 ]]; then
            [[ $shown == "$text" ]] || e2e_fail "message '$title' says '$shown', not '$text'"
        elif [[ $status == 77 ]]; then
            _e2e_log "message '$title': text not checked (no AT-SPI)"
        else
            e2e_fail "cannot read the text of message '$title'"
        fi
    fi
    e2e_focus "$box"
    xdotool key Return
    e2e_wait_gone "$box"
}

# Clicks at (X, Y) of the window with BUTTON (1 left, 3 right), then pauses so that the next
# click does not make a double click.
e2e_click() {
    local window=$1 x=$2 y=$3 button=${4:-1}
    xdotool mousemove --window "$window" "$x" "$y" click "$button" ||
        e2e_fail "cannot click at $x,$y"
    sleep "$E2E_CLICK_PAUSE"
}

e2e_double_click() {
    local window=$1 x=$2 y=$3 button=${4:-1}
    xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 50 "$button" ||
        e2e_fail "cannot double-click at $x,$y"
    sleep "$E2E_CLICK_PAUSE"
}

# Clicks into the entry at (X, Y) and types TEXT (Cyrillic works) at its end.
e2e_type() {
    local window=$1 x=$2 y=$3 text=$4
    e2e_click "$window" "$x" "$y"
    e2e_focus "$window"
    xdotool type --delay 20 "$text"
    _e2e_sleep 0.1
}

# Presses a key (xdotool's names: Return, Escape, ctrl+a, ...) in the window.
e2e_key() {
    e2e_focus "$1"
    xdotool key "$2"
}

# Saves a screenshot of the window (or the whole screen) as NAME.png and prints its path.
e2e_screenshot() {
    local name=$1 window=${2:-root}
    local file=$E2E_ARTIFACT_DIR/$name.png
    import -window "$window" "$file" && echo "$file"
}

# Prints the colour of the pixel at (X, Y) of the window as "R,G,B".
e2e_pixel() {
    local window=$1 x=$2 y=$3
    import -window "$window" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
        tail -1 | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Waits until the pixel at (X, Y) of the window has the colour "R,G,B": the program may still be
# busy with the last click (a move pauses for a second).
e2e_expect_pixel() {
    local window=$1 x=$2 y=$3 expected=$4
    local deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000)) seen
    while true; do
        seen=$(e2e_pixel "$window" "$x" "$y")
        [[ $seen == "$expected" ]] && return 0
        if ! _e2e_before "$deadline"; then
            e2e_fail "pixel $x,$y is $seen, not $expected"
        fi
        _e2e_sleep 0.1
    done
}

# Sends the window a close request as a window manager's close button does.
e2e_close() {
    "${E2E_SEND_CLOSE:?E2E_SEND_CLOSE is not set}" "$1" || e2e_fail "cannot send a close request"
}

# Waits for the program started last to end and sets E2E_STATUS to its exit status.
e2e_wait_exit() {
    local timeout=${1:-$E2E_TIMEOUT}
    local deadline=$(($(_e2e_now_ms) + timeout * 1000))
    while kill -0 "$E2E_PID" 2>/dev/null; do
        if ! _e2e_before "$deadline"; then
            e2e_fail "the program still runs after ${timeout} s"
        fi
        _e2e_sleep 0.05
    done
    E2E_STATUS=0
    wait "$E2E_PID" || E2E_STATUS=$?
}

e2e_expect_exit() {
    local expected=$1
    e2e_wait_exit "${2:-$E2E_TIMEOUT}"
    [[ $E2E_STATUS == "$expected" ]] ||
        e2e_fail "the program ended with status $E2E_STATUS, not $expected"
}

e2e_expect_eq() {
    local actual=$1 expected=$2 what=${3:-value}
    [[ $actual == "$expected" ]] || e2e_fail "$what is '$actual', not '$expected'"
}

# Waits until the file exists (and is not empty).
e2e_wait_file() {
    local path=$1 timeout=${2:-$E2E_TIMEOUT}
    local deadline=$(($(_e2e_now_ms) + timeout * 1000))
    until [[ -s $path ]]; do
        _e2e_before "$deadline" || e2e_fail "no file '$path' within ${timeout} s"
        _e2e_sleep 0.05
    done
}

# Prints the problem line of a FEN placement (ranks 8 to 1) with an ASCII author, as the
# editor writes it.
e2e_problem_line() {
    local fen=$1 author=$2
    local -a cells
    local i c code row=1 col=1 count=0 line=
    for ((i = 0; i < 64; i++)); do cells[i]=0; done
    for ((i = 0; i < ${#fen}; i++)); do
        c=${fen:i:1}
        case $c in
        /) row=$((row + 1)) col=1 ;;
        [1-8]) col=$((col + c)) ;;
        *)
            case ${c,,} in
            p) code=2 ;; n) code=3 ;; b) code=4 ;; r) code=5 ;; q) code=9 ;; k) code=100 ;;
            esac
            [[ $c == [a-z] ]] && code=-$code
            cells[(col - 1) * 8 + row - 1]=$code
            count=$((count + 1)) col=$((col + 1))
            ;;
        esac
    done
    local cell
    for ((i = 0; i < 64; i++)); do
        printf -v cell '%-5s' "${cells[i]}"
        line+=$cell
    done
    printf '%s%-20s%-3s\n' "$line" "$author" "$count"
}

# Waits until the pixel at (PX, PY) differs from the one at (BX, BY) while the pointer rests at
# (X, Y): a button that lights up under the pointer proves that the window's controls are in
# place and answer, which they do some time after the window is shown.
# Usage: e2e_wait_hover WINDOW X Y PX PY BX BY
e2e_wait_hover() {
    local window=$1 x=$2 y=$3 px=$4 py=$5 bx=$6 by=$7
    local deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000))
    xdotool mousemove --window "$window" "$x" "$y"
    until [[ $(e2e_pixel "$window" "$px" "$py") != "$(e2e_pixel "$window" "$bx" "$by")" ]]; do
        _e2e_before "$deadline" || e2e_fail "the control at ($x, $y) does not answer the pointer"
        _e2e_sleep 0.05
    done
}
