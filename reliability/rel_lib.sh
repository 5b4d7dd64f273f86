# Shell library of the reliability scripts, on top of e2e/lib.sh: a working folder per case with
# the square pictures, problem lines and bases, starts of the real programs (also under a
# wrapper such as setpriv), the texts a window shows, and one table row per case.
#
#     source "$REL_LIB"
#     rel_init
#
# Every row is printed as "CASE | case | expected | seen" and kept in
# $E2E_ARTIFACT_DIR/summary.txt. Environment (from reliability/CMakeLists.txt): REL_LIB,
# REL_ASSETS (the rendered BMP/ and JPG/), E2E_EXE_<program>.

# shellcheck source=../e2e/lib.sh
source "${E2E_LIB:?E2E_LIB is not set}"
REL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REL_TITLE="Мат в 2 хода"
declare -A REL_BASE_DIALOG=(
    [trainer]="Выберите файл базы, для решений задач"
    [editor]="Выберите файл базы, для редактирования"
    [generator]="Выберите файл для сохранения сгенерированных задач"
)

rel_init() {
    e2e_init
    REL_SUMMARY=$E2E_ARTIFACT_DIR/summary.txt
    : >"$REL_SUMMARY"
    REL_ROWS=0
}

# Prints and keeps one row of the table.
rel_row() {
    local name=$1 expected=$2 seen=$3
    REL_ROWS=$((REL_ROWS + 1))
    printf 'CASE | %s | %s | %s\n' "$name" "$expected" "$seen" | tee -a "$REL_SUMMARY" >&2
}

# Ends the script with the number of rows it printed.
rel_pass() {
    _e2e_log "$REL_ROWS cases"
    e2e_pass
}

# Makes a fresh folder under the work folder with copies of the square pictures, an Image/
# folder and the given settings lines, and makes it current.
rel_case_dir() {
    local name=$1
    shift
    cd "$E2E_WORK" || e2e_fail "no work folder"
    rm -rf "$name"
    mkdir -p "$name/Image"
    cd "$name" || e2e_fail "cannot enter $name"
    cp -r "${REL_ASSETS:?no assets folder}/BMP" "$REL_ASSETS/JPG" .
    if [[ $# -gt 0 ]]; then
        printf '%s\n' "$@" >set_figure.txt
    fi
}

# Settings with the given square size and otherwise harmless values: no pieces for the
# generator, a batch that never pauses within a test.
rel_settings() {
    local s=${1:-60}
    printf '%s\n' 0 0 1 1 1 0 0 0 0 0 "$s" 3 7 любая 1000000 1 >set_figure.txt
}

# Starts a program in the background like e2e_start, optionally under a wrapper command given
# before "--": rel_start PROGRAM or rel_start WRAPPER... -- PROGRAM. Sets E2E_PID. With
# REL_ATSPI=0 the program runs without the accessibility bridge, which costs time on every
# control it makes: then its texts cannot be read.
rel_start() {
    local -a wrapper=()
    if [[ " $* " == *" -- "* ]]; then
        while [[ $1 != -- ]]; do
            wrapper+=("$1")
            shift
        done
        shift
    fi
    local program=$1
    shift
    [[ -x $program ]] || e2e_fail "no program at '$program'"
    local name
    name=$(basename "$program")
    if [[ $E2E_ATSPI == 1 && ${REL_ATSPI:-1} == 1 ]]; then
        GTK_MODULES=gail:atk-bridge "${wrapper[@]}" "$program" "$@" \
            >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    else
        "${wrapper[@]}" "$program" "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    fi
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    E2E_PROGRAM=$name
}

# Starts trainer, editor or generator on the base at PATH (absolute) and sets REL_WINDOW to its
# main window once it is shown. Extra arguments go before the program as a wrapper.
rel_open() {
    local program=$1 path=$2
    shift 2
    local name
    name=$(basename "$program")
    rel_start "$@" ${1:+--} "$program"
    e2e_pick_file "${REL_BASE_DIALOG[$name]}" "$path"
    REL_WINDOW=$(rel_wait_window "$REL_TITLE")
}

# Waits for a window titled TITLE of the program started last (by its process id), and prints
# its id.
rel_wait_window() {
    local title=$1
    local deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000)) window found
    _e2e_title_pattern "$title"
    while true; do
        found=$(xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$E2E_PATTERN" \
            2>/dev/null) || true
        window=${found%%$'\n'*}
        if [[ -n $window ]]; then
            echo "$window"
            return 0
        fi
        kill -0 "$E2E_PID" 2>/dev/null ||
            e2e_fail "the program ended while a window '$title' was awaited"
        _e2e_before "$deadline" || e2e_fail "no window '$title' within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.05
    done
}

# Replaces the whole text of the entry at (X, Y) of the window by TEXT.
rel_replace_text() {
    local window=$1 x=$2 y=$3 text=$4
    e2e_click "$window" "$x" "$y"
    e2e_key "$window" ctrl+a
    xdotool type --delay 20 "$text"
    _e2e_sleep 0.1
}

# Prints the texts of the program's main window (see read_texts.py); fails without AT-SPI.
rel_texts() {
    [[ $E2E_ATSPI == 1 ]] || e2e_fail "AT-SPI is needed to read the window's texts"
    local texts
    texts=$("${E2E_AS[@]}" /usr/bin/python3 "$REL_DIR/read_texts.py" "$E2E_PROGRAM" "$E2E_TIMEOUT") ||
        e2e_fail "cannot read the texts of $E2E_PROGRAM"
    echo "$texts"
}

# Runs PICK ARGS... on the window's texts (rel_texts, on standard input) every 0.2 s until it
# prints a value that matches the glob WANTED, and prints that value. Fails after E2E_TIMEOUT
# with WHAT, "is", the last value and "not WANTED".
_rel_await() {
    local wanted=$1 what=$2 deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000)) value
    shift 2
    while true; do
        value=$("$@" < <(rel_texts))
        # shellcheck disable=SC2053 # the pattern is a glob on purpose
        if [[ -n $value && $value == $wanted ]]; then
            echo "$value"
            return 0
        fi
        _e2e_before "$deadline" ||
            e2e_fail "$what is '${value:-not shown}', not '$wanted' within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.2
    done
}

# The first label starting with PREFIX that matches the glob PATTERN, else the last one
# starting with PREFIX.
_rel_pick_label() {
    local prefix=$1 pattern=$2 role line text=
    while IFS=$'\t' read -r role line; do
        if [[ $role == label && $line == "$prefix"* ]]; then
            text=$line
            # shellcheck disable=SC2053 # the pattern is a glob on purpose
            [[ $text == $pattern ]] && break
        fi
    done
    echo "$text"
}

# The state of the button showing TEXT.
_rel_pick_button() {
    local text=$1 role name state seen=
    while IFS=$'\t' read -r role name state; do
        [[ $role == button && $name == "$text" ]] && seen=$state
    done
    echo "$seen"
}

# The number of rows of the list.
_rel_pick_list_rows() {
    local role line rows=
    while IFS=$'\t' read -r role line; do
        [[ $role == list ]] && rows=${line% rows}
    done
    echo "$rows"
}

# Prints the text of the label that starts with PREFIX, waiting until one shows a text that
# matches the pattern given as second argument (default: any).
rel_label() {
    local prefix=$1 pattern=${2:-*}
    _rel_await "$pattern" "label '$prefix'" _rel_pick_label "$prefix" "$pattern"
}

# Prints "enabled" or "disabled" for the button showing TEXT, waiting until it is WANTED when
# that is given.
rel_button() {
    _rel_await "${2:-*}" "button '$1'" _rel_pick_button "$1"
}

# Prints the number of rows of the window's list (the move list), waiting until it is N when N
# is given.
rel_list_rows() {
    _rel_await "${1:-*}" "the list's row count" _rel_pick_list_rows
}

# Prints the square size of the board the window shows: square a8 starts at (size, size), and
# the diagonal above it is bare background in every program's window. Waits until the board is
# drawn. Pixels, not AT-SPI: the generator answers no AT-SPI call during its pauses.
rel_square_size() {
    local window=$1 deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000)) size
    local shot=$E2E_TMP/diagonal.png
    while true; do
        size=
        if import -window "$window" -crop 60x60+20+20 +repage "$shot" 2>/dev/null; then
            size=$(convert "$shot" -depth 8 txt:- | awk -F'[,: ]+' '
                $1 == $2 && $1 < 60 { colour[$1] = $0; sub(/^[^ ]* /, "", colour[$1]) }
                END {
                    for (i = 1; i < 60; i++) {
                        if (colour[i] != colour[0]) { print i + 20; exit }
                    }
                }')
        fi
        [[ -n $size ]] && {
            echo "$size"
            return 0
        }
        _e2e_before "$deadline" || e2e_fail "no board in the window within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.1
    done
}

# Closes the window with a close request and checks that the program ends with status 0 within
# the timeout given (default E2E_TIMEOUT). Not in $(...): the program is a child of this shell.
rel_close() {
    local window=$1 timeout=${2:-$E2E_TIMEOUT}
    e2e_close "$window"
    e2e_expect_exit 0 "$timeout"
}

# Fails unless the file holds exactly the bytes of the reference file.
rel_expect_same() {
    local file=$1 reference=$2 what=${3:-$1}
    cmp -s "$file" "$reference" || e2e_fail "$what changed"
}

# Prints the size of a file in bytes.
rel_size() {
    stat -c %s "$1"
}

# Prints the peak memory (resident set) of the running process, in MB.
rel_peak_memory_mb() {
    local pid=$1 kb
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) ||
        e2e_fail "no process $pid"
    echo $(((kb + 1023) / 1024))
}

# Sets REL_NOBODY (see rel_nobody_init) and REL_NOBODY_HOME, the home it gives nobody, without
# the session bus that windows read through AT-SPI need; when we are an ordinary user already,
# the command is empty and the home our HOME. Returns 1 where setpriv is missing.
rel_nobody_user() {
    REL_NOBODY=()
    REL_NOBODY_HOME=$HOME
    [[ $(id -u) == 0 ]] || return 0
    command -v setpriv >/dev/null || return 1
    local home=$E2E_TMP/nobody
    mkdir -p "$home/.local/share"
    chmod 711 "$E2E_TMP"
    if [[ -n ${XAUTHORITY:-} ]]; then
        cp "$XAUTHORITY" "$home/.Xauthority"
    else
        : >"$home/.Xauthority"
    fi
    chown -R nobody:nogroup "$home"
    REL_NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env HOME="$home" XAUTHORITY="$home/.Xauthority")
    REL_NOBODY_HOME=$home
}

# Prepares running programs as the ordinary user nobody, so that file rights count even when the
# tests run as root (root passes every right): a home, the X server's authority and a session
# bus of that user's own (the accessibility bridge talks to it, and so must our text readers).
# Sets REL_NOBODY, the command to run a program and its readers under (empty when we are an
# ordinary user already), or skips the script where that cannot be done. Case folders must be
# handed over with rel_give_to_nobody.
rel_nobody_init() {
    rel_nobody_user || e2e_skip "setpriv is not installed"
    [[ ${#REL_NOBODY[@]} != 0 ]] || return 0
    local bus=() address=
    if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
        # What the bus starts (the accessibility services) reaches the X server with our
        # authority.
        mapfile -t bus < <("${REL_NOBODY[@]}" dbus-daemon --session --fork --print-address=1 \
            --print-pid=1) || e2e_skip "no session bus for nobody"
        address=${bus[0]}
        E2E_PIDS+=("${bus[1]}")
    fi
    if [[ -n $address ]]; then
        REL_NOBODY+=(DBUS_SESSION_BUS_ADDRESS="$address")
        # The accessibility bus of root's session (named on the X server) refuses other users:
        # nobody's programs and readers meet on one of nobody's own.
        local a11y
        a11y=$("${REL_NOBODY[@]}" dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || a11y=
        [[ -n $a11y ]] || e2e_skip "no accessibility bus for nobody"
        REL_NOBODY+=(AT_SPI_BUS_ADDRESS="$a11y")
        # The registry that the programs announce themselves to, started before they ask.
        "${REL_NOBODY[@]}" dbus-send --bus="$a11y" --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.StartServiceByName string:org.a11y.atspi.Registry uint32:0 \
            >/dev/null 2>&1 || e2e_skip "no accessibility registry for nobody"
    fi
    local program
    for program in "$@"; do
        "${REL_NOBODY[@]}" test -x "$program" ||
            e2e_skip "nobody may not run $program (a folder on its way is closed to others)"
    done
    "${REL_NOBODY[@]}" xdotool getdisplaygeometry >/dev/null 2>&1 ||
        e2e_skip "nobody cannot reach the X server"
}

# Hands the current folder and all in it to nobody (with rel_nobody_init, as root).
rel_give_to_nobody() {
    [[ ${#REL_NOBODY[@]} == 0 ]] || chown -R nobody:nogroup .
}

# Gathers into OUT every whole problem line that the base FILE ever holds (sorted, once each),
# every 0.2 s for as long as the process PID runs; sets REL_WATCHER. A read may catch a line
# while it is appended: only lines of 343 characters with their line end count. The file is read
# with plain reads: cp looks for holes, and may take a block just appended for one (NUL bytes).
rel_watch_lines() {
    local file=$1 out=$2 pid=$3
    : >"$out"
    rm -f "$out.stop"
    (
        while kill -0 "$pid" 2>/dev/null && [[ ! -e $out.stop ]]; do
            cat "$file" >"$out.snapshot" 2>/dev/null || true
            [[ -z $(tail -c 1 "$out.snapshot") ]] || sed -i '$d' "$out.snapshot"
            awk 'length($0) == 343' "$out.snapshot" | sort -u -o "$out" "$out" -
            _e2e_sleep 0.2
        done
    ) &
    REL_WATCHER=$!
    E2E_PIDS+=("$REL_WATCHER")
}

# Stops rel_watch_lines and adds the lines FILE holds now. The watcher ends its round first: a
# sort of it killed half way would still be writing OUT beside ours.
rel_stop_watching() {
    local file=$1 out=$2
    : >"$out.stop"
    wait "$REL_WATCHER" 2>/dev/null || true
    sort -u -o "$out" "$out" "$file"
}

# Fails unless every line in SEEN (see rel_watch_lines) is still in FILE, but for lines that
# match the extended regular expression EXCLUDED (given: lines replaced or deleted on purpose).
# Shows the lines lost.
rel_expect_no_lost_lines() {
    local seen=$1 file=$2 excluded=${3:-}
    local lost
    lost=$(sort -u "$file" | comm -23 "$seen" -)
    [[ -z $excluded || -z $lost ]] || lost=$(grep -Ev -- "$excluded" <<<"$lost" || true)
    if [[ -n $lost ]]; then
        cp "$seen" "$file" "$E2E_ARTIFACT_DIR/" 2>/dev/null || true
        e2e_fail "$(wc -l <<<"$lost") lines once seen are gone: $(cut -c 300- <<<"$lost" | cat -A | head -n 5)"
    fi
}

# Reads the generator's count once nothing of it is pending, closes its window (it ends with
# status 0) and stops rel_watch_lines on FILE; sets REL_GENERATOR_TOTAL to the count.
rel_finish_generator() {
    local pid=$1 window=$2 file=$3 seen=$4
    E2E_PROGRAM=generator E2E_PID=$pid
    REL_GENERATOR_TOTAL=$(rel_label "Всего задач - " "Всего задач - [0-9]*[0-9]")
    REL_GENERATOR_TOTAL=${REL_GENERATOR_TOTAL#Всего задач - }
    rel_close "$window"
    rel_stop_watching "$file" "$seen"
}
