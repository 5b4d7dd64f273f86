#!/bin/bash
# kill -9 in the middle of writes. Random moments, 50 rounds each: editor's save code
# (rel_editor_saver, the editor's core on the scripted GUI double) saving problem 1 of a
# 10,000-line base back to back; generator's code (rel_generator_appender, likewise) appending
# the problems it finds. Chosen moments, where strace is installed: the editor's code, the real
# editor saving through its window and the real generator killed exactly on a system call of a
# save or an append. After every kill the base is exactly the old or the new one: never cut,
# never mixed. The editor's code also writes in place, as nobody in a folder where no file can
# be made, killed at random moments of its writes and on each system call of a save of the same
# length, a save of a longer line and a delete: the base on disk may then be torn, but once a
# program opened it, it is the old or the new one.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
saver=${E2E_EXE_rel_editor_saver:?no path of rel_editor_saver}
appender=${E2E_EXE_rel_generator_appender:?no path of rel_generator_appender}
generator=${E2E_EXE_generator:?no path of the generator}
check_base=${E2E_EXE_generator_check_base:?no path of generator_check_base}
rounds=${REL_KILL_ROUNDS:-50}
RANDOM=2024 # the same moments on every run

valid=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Valid")
filler=$(e2e_problem_line "4k3/8/4K3/8/8/8/8/R7" "Filler")

# Sleeps a random time of 0 to MAX milliseconds.
random_sleep() {
    local ms=$((RANDOM % ($1 + 1))) fraction
    printf -v fraction '%03d' $((ms % 1000))
    _e2e_sleep "$((ms / 1000)).$fraction"
}

# Waits until the file holds a line matching the pattern.
wait_line() {
    local file=$1 pattern=$2 deadline=$((SECONDS + E2E_TIMEOUT))
    until grep -q "$pattern" "$file" 2>/dev/null; do
        ((SECONDS < deadline)) || e2e_fail "no line '$pattern' in $file within ${E2E_TIMEOUT} s"
        _e2e_sleep 0.03
    done
}

# Kills the process and waits for it; fails when it had already ended by itself.
kill_now() {
    local pid=$1
    kill -0 "$pid" 2>/dev/null || {
        wait "$pid" || true
        e2e_fail "the program ended before it was killed: $(tail -n 5 "$E2E_TMP"/*.err 2>/dev/null)"
    }
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

# --- editor ------------------------------------------------------------------------------------

# Odd rounds of the saver run with --author-prefix put this before their author.
author_prefix=

# Line 1 as round N of the saver leaves it (round 0: as it was before the run).
line_of_round() {
    if (($1 == 0)); then
        echo "$2"
        return
    fi
    local author="r$1"
    (($1 % 2 == 0)) || author=$author_prefix$author
    # Twenty characters, not bytes: the prefix's letters take two bytes each.
    printf '%s%s%*s%s\n' "${valid:0:320}" "$author" $((20 - ${#author})) "" "${valid:340}"
}

# Prints the round of the saver whose base the file holds exactly (see line_of_round), after a
# kill of a run that started with line 1 as OLD: that of the last save started, or of the one
# before when that one had not ended; lines 2.. never change. Prints "torn" for any other file.
round_held() {
    local old=$1 log=$2 file=${3:-base.pos} last round saved=0
    last=$(sed -n 's/^saving //p' "$log" | tail -n 1)
    last=${last:-0}
    grep -qx "saved $last" "$log" && saved=1
    for round in "$last" $((last - 1)); do
        if ((round == last || (saved == 0 && round >= 0))) &&
            cmp -s "$file" <(line_of_round "$round" "$old" && cat rest.pos); then
            echo "$round"
            return
        fi
    done
    echo torn
}

# Checks the base after a kill (see round_held); prints the round that the file holds.
check_editor_base() {
    local old=$1 log=$2 file=${3:-base.pos} held
    held=$(round_held "$@")
    [[ $held != torn ]] ||
        e2e_fail "after a kill in save $(sed -n 's/^saving //p' "$log" | tail -n 1), the base is neither the old nor the new one; line 1 is '$(head -n 1 "$file" | cut -c 300-)'"
    echo "$held"
}

editor_random_kills() {
    rel_case_dir editor-kills
    rel_settings 60
    {
        echo "$valid"
        awk -v line="$filler" 'BEGIN { for (i = 0; i < 9999; i++) print line }'
    } >base.pos
    tail -n +2 base.pos >rest.pos
    local round old held pid temps=0 mid_write=0 newer=0 saves=0
    for ((round = 1; round <= rounds; round++)); do
        old=$(head -n 1 base.pos)
        : >saver.log # before the start: the last round's lines must not count
        "$saver" "$PWD/base.pos" >saver.log 2>"$E2E_TMP/saver.err" &
        pid=$!
        E2E_PIDS+=("$pid")
        wait_line saver.log '^saving 1$'
        random_sleep 200
        kill_now "$pid"
        held=$(check_editor_base "$old" saver.log)
        saves=$((saves + $(grep -c '^saving' saver.log || true)))
        [[ $held == "$(sed -n 's/^saving //p' saver.log | tail -n 1)" ]] && newer=$((newer + 1))
        # A kill between the temporary file's creation and the rename leaves that file, until
        # the next save clears it away: never more than the one of the last kill.
        local leftovers
        leftovers=$(find . -maxdepth 1 -name '.base.pos.*' | wc -l)
        ((leftovers <= 1)) || e2e_fail "$leftovers temporary copies left after kill $round"
        if ((leftovers > 0)); then
            mid_write=$((mid_write + 1))
            temps=$((temps + leftovers))
        fi
    done
    rel_row "kill -9 editor saving, $rounds random moments" \
        "base always the old or the new one, 10,000 lines, never cut" \
        "$rounds kills in $saves saves: every base whole, $((rounds - newer)) times the old, $newer times the new one; $mid_write kills fell after the new copy was begun and before the rename (its hidden copy stayed until the next save took it away; never more than one)"
}

# --- generator ---------------------------------------------------------------------------------

# Checks that the base is the snapshot followed by whole lines that the editor accepts; prints
# their number.
check_appended() {
    local snapshot=$1 size
    size=$(rel_size "$snapshot")
    cmp -s -n "$size" base.pos "$snapshot" || e2e_fail "the lines before the kill changed"
    tail -c +$((size + 1)) base.pos >appended.pos
    [[ ! -s appended.pos || $(tail -c 1 appended.pos | od -An -tx1) == *0a* ]] ||
        e2e_fail "the base ends in a cut line"
    awk 'length($0) != 343 { exit 1 }' appended.pos || e2e_fail "an appended line is cut"
    "$check_base" appended.pos 1 >check.txt || e2e_fail "appended problems refused: $(cat check.txt)"
    wc -l <appended.pos
}

# Starts the generator on base.pos of the current folder. Extra arguments are a wrapper to run
# it under.
start_generator() {
    REL_ATSPI=0 rel_start "$@" "$generator"
    local dialog
    dialog=$(e2e_wait_window "${REL_BASE_DIALOG[generator]}" dialog)
    e2e_focus "$dialog"
    xdotool type "$PWD/base.pos"
    xdotool key Return
}

generator_random_kills() {
    rel_case_dir generator-kills
    rel_settings 60
    printf '%s\n' "$valid" "$filler" >base.pos
    local round size appended total=0 pid
    for ((round = 1; round <= rounds; round++)); do
        cp base.pos snapshot.pos
        size=$(rel_size base.pos)
        "$appender" "$PWD/base.pos" >/dev/null 2>"$E2E_TMP/appender.err" &
        pid=$!
        E2E_PIDS+=("$pid")
        # Kill while it appends: after its first line of this round, at a random moment.
        local deadline=$((SECONDS + 4 * E2E_TIMEOUT))
        until (($(rel_size base.pos) > size)); do
            ((SECONDS < deadline)) || e2e_fail "round $round: nothing appended"
            _e2e_sleep 0.03
        done
        random_sleep 500
        kill_now "$pid"
        appended=$(check_appended snapshot.pos)
        total=$((total + appended))
    done
    rel_row "kill -9 generator appending, $rounds random moments" \
        "base = old lines + whole valid lines, never a cut line" \
        "$rounds kills: every base whole; $total lines appended in all, each valid"
}

# --- kills on chosen system calls --------------------------------------------------------------

# The command the saver runs under (that of another user), empty to run it as we are.
saver_as=()

# Runs the saver under strace until the system call CALL is entered for the N-th time (on the
# paths that -P options among the strace OPTIONS name), which kills it; its output goes to
# saver.log. Fails unless it was killed. kill_saver_on CALL N [OPTIONS...] -- [SAVER ARGS...]
kill_saver_on() {
    local call=$1 n=$2
    shift 2
    local -a options=()
    while [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    shift
    local tracer pid status=0 deadline=$((SECONDS + 2 * E2E_TIMEOUT))
    "${saver_as[@]}" strace -f -qq -o /dev/null "${options[@]}" -e trace="$call" \
        -e inject="$call":signal=KILL:when="$n" "$saver" "$@" >saver.log 2>"$E2E_TMP/saver.err" &
    tracer=$!
    until pid=$(pgrep -P "$tracer"); do
        kill -0 "$tracer" 2>/dev/null || break
        _e2e_sleep 0.03
    done
    [[ -n $pid ]] && E2E_PIDS+=("$pid")
    while kill -0 "$tracer" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            [[ -n $pid ]] && kill -9 "$pid"
            e2e_fail "the saver was not killed on $call #$n"
        fi
        _e2e_sleep 0.05
    done
    wait "$tracer" || status=$?
    e2e_expect_eq "$status" 137 "the status of the saver killed on $call #$n" >&2
}

# Kills the saver of base.pos on the N-th entry of the system call given (see kill_saver_on).
# Prints the round the base holds then.
saver_killed_at() {
    local call=$1 n=$2 old
    shift 2
    old=$(head -n 1 base.pos)
    kill_saver_on "$call" "$n" "$@" -- "$PWD/base.pos"
    check_editor_base "$old" saver.log
}

editor_exact_kills() {
    rel_case_dir editor-exact
    rel_settings 60
    {
        echo "$valid"
        awk -v line="$filler" 'BEGIN { for (i = 0; i < 999; i++) print line }'
    } >base.pos
    cp base.pos reference.pos
    tail -n +2 base.pos >rest.pos
    # Per save: fchmod of the new copy just made, its write, its fsync, the rename, the folder's
    # fsync. (Writes are not counted: the sanitizers write to pipes of their own.)
    local -a points=(
        "fchmod 2|save 2 killed with its copy made but empty|1"
        "fsync 3|save 2 killed with its copy written, before the rename|1"
        "rename 2|save 2 killed entering the rename|1"
        "fsync 4|save 2 killed after the rename|2"
    )
    local point call n what expected held
    for point in "${points[@]}"; do
        IFS='|' read -r call what expected <<<"$point"
        read -r call n <<<"$call"
        cp reference.pos base.pos
        held=$(saver_killed_at "$call" "$n")
        e2e_expect_eq "$held" "$expected" "the save the base holds ($what)"
        find . -maxdepth 1 -name '.base.pos.*' -delete
        rel_row "kill -9 editor: $what" "base of save $expected, whole" \
            "base of save $held, whole; killed on $call #$n"
    done
}

# In the editor's window: author "Killed" for problem 1, a check that finds its key, the save.
save_problem_1_as_killed() {
    local window=$1
    rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "Killed"
    e2e_click "$window" $((s + 185)) "$y" # "Проверить"
    e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nФf6-c3'
    e2e_click "$window" $((s + 285)) "$y" # "Сохранить"
}

# The real editor, saving problem 1 through its window, killed on a chosen system call of its
# save: entering the rename of its new copy over the base, or on the folder's fsync that follows.
editor_program_kills() {
    rel_case_dir editor-program
    rel_settings 60
    local s=60 y=672
    {
        echo "$valid"
        awk -v line="$filler" 'BEGIN { for (i = 0; i < 999; i++) print line }'
    } >base.pos
    cp base.pos reference.pos
    {
        e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Killed"
        tail -n +2 reference.pos
    } >saved.pos
    # strace matches a rename by neither of its paths, so the first rename of the process is
    # taken and its log shows that it was the save's. The toolkit's list of recent files and its
    # file dialog's settings would be renamed into place first: they get folders that cannot
    # exist. The folder's fsync is matched by its path.
    local -a points=(
        "rename|-|entering the rename of its new copy|old"
        "fsync|$PWD|on the folder's fsync after the rename|new"
    )
    local point call path what expected held window log=$E2E_TMP/strace.log
    for point in "${points[@]}"; do
        IFS='|' read -r call path what expected <<<"$point"
        cp reference.pos base.pos
        local -a only=()
        [[ $path == - ]] || only=(-P "$path")
        rel_start env XDG_DATA_HOME=/dev/null/none XDG_CONFIG_HOME=/dev/null/none \
            strace -f -qq -o "$log" "${only[@]}" -e trace="$call" \
            -e inject="$call":signal=KILL:when=1 -- "$E2E_EXE_editor"
        e2e_pick_file "${REL_BASE_DIALOG[editor]}" "$PWD/base.pos"
        # The window belongs to the editor, not to strace: found by its title alone.
        window=$(e2e_wait_window "$REL_TITLE")
        save_problem_1_as_killed "$window"
        e2e_expect_exit 137
        if [[ $call == rename ]]; then
            # Interrupted by another thread's call, strace ends the line "<unfinished ...>".
            grep -qE "rename\(\"$PWD/\.base\.pos\.[^\"]*\", \"$PWD/base\.pos\"(\)| <unfinished)" \
                "$log" ||
                e2e_fail "the editor was killed on another rename: $(grep rename "$log")"
        fi
        if cmp -s base.pos reference.pos; then
            held=old
        elif cmp -s base.pos saved.pos; then
            held=new
        else
            e2e_fail "the editor killed $what left a base that is neither the old nor the new one"
        fi
        e2e_expect_eq "$held" "$expected" "the base after the editor was killed $what"
        rel_row "kill -9 editor program $what" "the $expected base, whole" \
            "the $held base, whole; killed on $call #1"
        if [[ $call == rename ]]; then
            save_after_a_killed_rename
        fi
    done
}

# The kill on the rename left the hidden copy of the new base (made 4 MB here, as a large base's
# would be): the next save, holding the lock, takes it away.
save_after_a_killed_rename() {
    local copies window
    copies=$(find . -maxdepth 1 -name '.base.pos.mate2-unsaved-??????' | wc -l)
    ((copies == 1)) || e2e_fail "$copies copies after the kill on the rename, not 1"
    truncate -s 4M "$(find . -maxdepth 1 -name '.base.pos.mate2-unsaved-??????')"
    rel_start "$E2E_EXE_editor"
    e2e_pick_file "${REL_BASE_DIALOG[editor]}" "$PWD/base.pos"
    window=$(rel_wait_window "$REL_TITLE")
    save_problem_1_as_killed "$window"
    e2e_confirm_message "" "Задача сохранена!"
    rel_close "$window"
    rel_expect_same base.pos saved.pos "the base saved after the kill"
    copies=$(find . -maxdepth 1 -name '.base.pos.*' | wc -l)
    e2e_expect_eq "$copies" 0 "the copies left after the next save"
    rel_row "editor save after a kill that left a 4 MB hidden copy" \
        "the copy removed by the save; base saved" \
        "\"Задача сохранена!\"; no copy left; base as saved; exit $E2E_STATUS"
}

generator_exact_kills() {
    rel_case_dir generator-exact
    rel_settings 60
    printf '%s\n' "$valid" "$filler" >base.pos
    cp base.pos reference.pos
    # One write and one fsync per appended line.
    local -a points=(
        "write 1|entering its first line's write|0"
        "fsync 1|with its first line written, before its fsync|1"
        "write 3|entering its third line's write|2"
    )
    local point call n what expected appended
    for point in "${points[@]}"; do
        IFS='|' read -r call what expected <<<"$point"
        read -r call n <<<"$call"
        cp reference.pos base.pos
        start_generator strace -f -qq -o /dev/null -P "$PWD/base.pos" -e trace="$call" \
            -e inject="$call":signal=KILL:when="$n" --
        # strace stops the program on every system call: it finds its problems slowly.
        e2e_expect_exit 137 $((8 * E2E_TIMEOUT))
        appended=$(check_appended reference.pos)
        e2e_expect_eq "$appended" "$expected" "the lines appended ($what)"
        rel_row "kill -9 generator $what" "$expected whole lines appended" \
            "$appended whole valid lines appended; killed on $call #$n"
    done
}

# --- writes in place --------------------------------------------------------------------------

# In a folder where no file can be made, the editor writes the base in place: the bytes about to
# change go first to a rollback file in the user's cache folder, and the next program to take
# the base's lock puts them back. The saver runs as nobody (root passes every right) on
# locked/base.pos, nobody's base in nobody's folder with the rights 555. After a kill the base on
# disk may be torn; once a program opened it, it must be the old or the new base.

# Ten letters of two bytes each: line 1 grows by ten bytes and every line after it moves.
long_prefix=ЖЖЖЖЖЖЖЖЖЖ

# Runs the saver as nobody where we are root; sets `rollbacks`, the folder of nobody's rollback
# files. Returns 1 where that cannot be done.
inplace_init() {
    rel_nobody_user || return 1
    "${REL_NOBODY[@]}" test -x "$saver" || return 1
    # The default place, in the home that nobody's programs get.
    unset XDG_CACHE_HOME
    rollbacks=$REL_NOBODY_HOME/.cache/mate2
}

# Makes the case folder with locked/base.pos of LINES lines (problem 1 valid, then fillers told
# apart by their authors), reference.pos its copy and rest.pos its lines 2..; sets `rollback`,
# the base's rollback file.
inplace_case_dir() {
    local name=$1 lines=$2
    rel_case_dir "$name"
    rel_settings 60
    mkdir locked
    {
        echo "$valid"
        awk -v cells="${filler:0:320}" -v lines="$lines" \
            'BEGIN { for (i = 2; i <= lines; i++) printf "%s%-20s3  \n", cells, "Filler " i }'
    } >reference.pos
    tail -n +2 reference.pos >rest.pos
    cp reference.pos locked/base.pos
    rel_give_to_nobody
    chmod 555 locked
    rollback=$rollbacks/$(stat -c '%d-%i' locked/base.pos).rollback
}

# Prints what the file holds: "old" (old.pos), "new" (new.pos) or "torn".
state_of() {
    if cmp -s "$1" old.pos; then
        echo old
    elif cmp -s "$1" new.pos; then
        echo new
    else
        echo torn
    fi
}

# Tells how the file, neither old.pos nor new.pos, is torn.
torn_summary() {
    local file=$1 lost twice foreign nul
    lost=$(LC_ALL=C comm -13 <(LC_ALL=C sort -u "$file") <(LC_ALL=C sort -u rest.pos) | wc -l)
    twice=$(LC_ALL=C sort "$file" | LC_ALL=C uniq -d | wc -l)
    foreign=$(LC_ALL=C comm -13 <(LC_ALL=C sort -u old.pos new.pos) <(LC_ALL=C sort -u "$file") |
        wc -l)
    nul=$(tr -cd '\0' <"$file" | wc -c)
    echo "$(wc -l <"$file") line ends; lines lost $lost, twice $twice, of neither base $foreign; NUL bytes $nul"
}

# The editor's start-up reads the base as nobody (the saver's --open): the lock it takes puts
# back what a killed write left. Prints what the window showed.
open_base() {
    "${REL_NOBODY[@]}" "$saver" --open "$PWD/locked/base.pos" 2>"$E2E_TMP/open.err" ||
        e2e_fail "the editor's start-up failed on the base: $(cat "$E2E_TMP/open.err")"
}

# Prints the names of the rollback files in nobody's cache folder.
rollbacks_left() {
    ls -A "$rollbacks" 2>/dev/null || true
}

# After a kill and an open: the base must be whole and no rollback file left. Otherwise the
# files are kept (killed.pos: the base as the kill left it; killed.rollback) and the test fails.
expect_mended() {
    local what=$1 held=$2 left
    left=$(rollbacks_left)
    if [[ $held == torn || -n $left ]]; then
        local kept=$E2E_ARTIFACT_DIR/${PWD##*/}
        mkdir -p "$kept"
        cp old.pos new.pos killed.pos "$kept/" 2>/dev/null || true
        cp killed.rollback "$kept/" 2>/dev/null || true
        cp locked/base.pos "$kept/opened.pos"
        cp "$rollback" "$kept/left.rollback" 2>/dev/null || true
        e2e_fail "$what: after an open the base is $held ($(torn_summary locked/base.pos)); rollback files left: ${left:-none}; files kept in $kept"
    fi
}

# Copies the base and its rollback file as a kill left them.
keep_killed() {
    cp locked/base.pos killed.pos
    rm -f killed.rollback
    [[ ! -e $rollback ]] || cp "$rollback" killed.rollback
}

# Kills the saver (as nobody, with ARGS... before the base) on each point in `points` of the
# write in place of its first change, whose step before the write the log names VERB: "CALL N
# FILE|what|on disk then|rollback file then|after the next open", FILE one of base, rollback
# and cache (the folder of rollback files). old.pos and new.pos hold the base before and after.
inplace_kills_at() {
    local change=$1 verb=$2
    shift 2
    local -a saver_as=("${REL_NOBODY[@]}")
    local point call n file path what disk left after seen_disk seen_left seen_after torn shown
    for point in "${points[@]}"; do
        IFS='|' read -r call what disk left after <<<"$point"
        read -r call n file <<<"$call"
        case $file in
        base) path=$PWD/locked/base.pos ;;
        rollback) path=$rollback ;;
        cache) path=$rollbacks ;;
        esac
        cp reference.pos locked/base.pos
        [[ -z $(rollbacks_left) ]] || e2e_fail "a rollback file before the kill on $call #$n"
        kill_saver_on "$call" "$n" -P "$path" -- "$@" "$PWD/locked/base.pos"
        e2e_expect_eq "$(tail -n 1 saver.log)" "$verb 1" "the saver's last step before the kill on $call #$n"
        keep_killed
        seen_disk=$(state_of locked/base.pos)
        seen_left=none
        [[ ! -e $rollback ]] || seen_left=left
        torn=
        [[ $seen_disk != torn ]] || torn=" ($(torn_summary locked/base.pos))"
        shown=$(open_base)
        seen_after=$(state_of locked/base.pos)
        expect_mended "$change, killed on $call #$n" "$seen_after"
        e2e_expect_eq "$shown" "opened Всего задач - $(wc -l <"$seen_after.pos")" "what the editor showed"
        e2e_expect_eq "$seen_disk/$seen_left/$seen_after" "$disk/$left/$after" \
            "on disk after the kill on $call #$n / rollback file / after the open"
        rel_row "kill -9 editor in place, $change: $what" \
            "on disk $disk; opened: the $after base, no rollback file" \
            "on disk $seen_disk$torn, rollback file $seen_left; opened: the $seen_after base, no rollback file; killed on $call #$n"
    done
}

editor_inplace_exact_kills() {
    local lines=12000 deleted_from=145000
    # The sanitizers' saver reads and writes the base many times slower.
    [[ -z ${REL_SANITIZED:-} ]] || deleted_from=12000
    inplace_case_dir editor-inplace-exact "$lines"
    local blocks middle
    blocks=$((($(rel_size reference.pos) + 1048575) / 1048576))
    middle=$((blocks / 2 + 1))
    cp reference.pos old.pos
    author_prefix=
    { line_of_round 1 "" && cat rest.pos; } >new.pos
    # "Valid" becomes "r1": one write of five bytes. The rollback folder's entries are reached
    # through the folder (cache): its open, the look for a pending rollback file, the new one's
    # creation. Once the base holds every new byte at the new length, the write had finished: a
    # rollback file left then is only removed.
    local -a points=(
        "openat 3 cache|entering the rollback file's creation|old|none|old"
        "pwrite64 1 rollback|entering the rollback file's write|old|left|old"
        "fsync 1 rollback|entering the rollback file's fsync|old|left|old"
        "fsync 1 cache|entering the cache folder's fsync after the creation|old|left|old"
        "pwrite64 1 base|entering the base's only write|old|left|old"
        "ftruncate 1 base|entering the ftruncate|new|left|new"
        "fsync 1 base|entering the base's fsync|new|left|new"
        "unlinkat 2 cache|entering the rollback file's removal|new|left|new"
        "fsync 2 cache|entering the cache folder's fsync after the removal|new|none|new"
    )
    inplace_kills_at "save of line 1 at its length, 12,000 lines" saving
    author_prefix=$long_prefix
    { line_of_round 1 "" && cat rest.pos; } >new.pos
    # Room for the ten bytes is reserved first, past the end: the length grows only as the bytes
    # are written, so the last write leaves the whole new base.
    points=(
        "openat 3 cache|entering the rollback file's creation|old|none|old"
        "pwrite64 1 rollback|entering the rollback file's first write|old|left|old"
        "pwrite64 $middle rollback|entering write $middle of the rollback file|old|left|old"
        "fsync 1 rollback|entering the rollback file's fsync|old|left|old"
        "fallocate 1 base|entering the reservation of room|old|left|old"
        "pwrite64 1 base|entering the base's first write|old|left|old"
        "pwrite64 $middle base|entering the base's write $middle of $blocks|torn|left|old"
        "ftruncate 1 base|entering the ftruncate|new|left|new"
        "fsync 1 base|entering the base's fsync|new|left|new"
        "unlinkat 2 cache|entering the rollback file's removal|new|left|new"
        "fsync 2 cache|entering the cache folder's fsync after the removal|new|none|new"
    )
    inplace_kills_at "save of a longer line 1 (10 bytes more), 12,000 lines" saving \
        --author-prefix "$long_prefix"
    chmod 755 locked

    inplace_case_dir editor-inplace-delete "$deleted_from"
    blocks=$((($(rel_size reference.pos) + 1048575) / 1048576))
    middle=$((blocks / 2 + 1))
    cp reference.pos old.pos
    cp rest.pos new.pos
    # The ftruncate cuts off the old last line, there twice until then: every new byte is written
    # but the length is still the old one, so the old base comes back.
    points=(
        "openat 3 cache|entering the rollback file's creation|old|none|old"
        "pwrite64 1 rollback|entering the rollback file's first write|old|left|old"
        "pwrite64 $middle rollback|entering write $middle of the rollback file|old|left|old"
        "fsync 1 rollback|entering the rollback file's fsync|old|left|old"
        "pwrite64 1 base|entering the base's first write|old|left|old"
        "pwrite64 $middle base|entering the base's write $middle of $blocks|torn|left|old"
        "ftruncate 1 base|entering the ftruncate|torn|left|old"
        "fsync 1 base|entering the base's fsync|new|left|new"
        "unlinkat 2 cache|entering the rollback file's removal|new|left|new"
        "fsync 2 cache|entering the cache folder's fsync after the removal|new|none|new"
    )
    inplace_kills_at "delete of problem 1, $deleted_from lines" deleting --delete
    chmod 755 locked
}

# Random moments of back-to-back saves in place on a base of 12,000 lines: odd rounds lengthen
# line 1 by ten bytes, even rounds shorten it again, so every save moves all lines after it.
editor_inplace_random_kills() {
    local lines=12000 kills=$rounds
    [[ -z ${REL_SANITIZED:-} ]] || kills=$((rounds / 2))
    inplace_case_dir editor-inplace-kills "$lines"
    author_prefix=$long_prefix
    local round old held disk pid torn=0 left=0 newer=0 saves=0 last deadline
    for ((round = 1; round <= kills; round++)); do
        old=$(head -n 1 locked/base.pos)
        : >saver.log
        "${REL_NOBODY[@]}" "$saver" --author-prefix "$long_prefix" "$PWD/locked/base.pos" \
            >saver.log 2>"$E2E_TMP/saver.err" &
        pid=$!
        E2E_PIDS+=("$pid")
        wait_line saver.log '^saving 1$'
        # A moment of the write in place, which begins with its rollback file: with the whole
        # save to choose from, few kills fell among the base's own writes.
        deadline=$((SECONDS + E2E_TIMEOUT))
        until [[ -e $rollback ]]; do
            ((SECONDS < deadline)) || e2e_fail "no rollback file within ${E2E_TIMEOUT} s"
        done
        random_sleep 30
        kill_now "$pid"
        keep_killed
        disk=$(round_held "$old" saver.log locked/base.pos)
        [[ $disk != torn ]] || torn=$((torn + 1))
        [[ ! -e $rollback ]] || left=$((left + 1))
        open_base >/dev/null
        held=$(round_held "$old" saver.log locked/base.pos)
        last=$(sed -n 's/^saving //p' saver.log | tail -n 1)
        # The two bases it may hold, kept on a failure.
        { line_of_round "$((last - 1))" "$old" && cat rest.pos; } >old.pos
        { line_of_round "$last" "$old" && cat rest.pos; } >new.pos
        expect_mended "save $last killed at a random moment" "$held"
        saves=$((saves + last))
        [[ $held != "$last" ]] || newer=$((newer + 1))
    done
    chmod 755 locked
    rel_row "kill -9 editor saving in place, $kills random moments of the write" \
        "on disk maybe torn; opened: always the old or the new base, no rollback file" \
        "$kills kills in $saves saves, each moving every line: $torn left the base torn on disk, $left its rollback file; opened, every base whole: $((kills - newer)) times the old, $newer times the new one; no rollback file left"
}

read -r -a programs <<<"${REL_PROGRAMS:-editor generator}"
# The parts to run (REL_CASES): the kills of saves and appends that rename or append, and those
# of the editor's writes in place.
read -r -a parts <<<"${REL_CASES:-renames in_place}"
has_part() {
    [[ " ${parts[*]} " == *" $1 "* ]]
}
for program in "${programs[@]}"; do
    if has_part renames; then
        started=$SECONDS
        "${program}_random_kills"
        _e2e_log "$program, random kills: $((SECONDS - started)) s"
        if command -v strace >/dev/null; then
            "${program}_exact_kills"
            [[ $program == editor ]] && editor_program_kills
        else
            rel_row "kill -9 $program on chosen system calls" "base old or new" \
                "not run: strace is not installed"
        fi
    fi
    [[ $program == editor ]] && has_part in_place || continue
    if ! inplace_init; then
        rel_row "kill -9 editor writing in place" "base old or new" \
            "not run: the saver cannot run as nobody"
        continue
    fi
    started=$SECONDS
    editor_inplace_random_kills
    _e2e_log "editor in place, random kills: $((SECONDS - started)) s"
    if command -v strace >/dev/null; then
        started=$SECONDS
        editor_inplace_exact_kills
        _e2e_log "editor in place, chosen kills: $((SECONDS - started)) s"
    fi
done
rel_pass
