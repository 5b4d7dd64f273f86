#!/bin/bash
# kill -9 in the middle of writes. Random moments, 50 rounds each: editor's save code
# (rel_editor_saver, the editor's core on the scripted GUI double) saving problem 1 of a
# 10,000-line base back to back; generator's code (rel_generator_appender, likewise) appending
# the problems it finds. Chosen moments, where strace is installed: the editor's code, the real
# editor saving through its window and the real generator killed exactly on a system call of a
# save or an append. After every kill the base is exactly the old or the new one: never cut,
# never mixed.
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
    local ms=$((RANDOM % ($1 + 1)))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}

# Waits until the file holds a line matching the pattern.
wait_line() {
    local file=$1 pattern=$2 deadline=$((SECONDS + E2E_TIMEOUT))
    until grep -q "$pattern" "$file" 2>/dev/null; do
        ((SECONDS < deadline)) || e2e_fail "no line '$pattern' in $file within ${E2E_TIMEOUT} s"
        sleep 0.03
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
            sleep 0.03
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
        sleep 0.03
    done
    [[ -n $pid ]] && E2E_PIDS+=("$pid")
    while kill -0 "$tracer" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            [[ -n $pid ]] && kill -9 "$pid"
            e2e_fail "the saver was not killed on $call #$n"
        fi
        sleep 0.05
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

read -r -a programs <<<"${REL_PROGRAMS:-editor generator}"
for program in "${programs[@]}"; do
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
done
rel_pass
