#!/bin/bash
# Problem bases as they come: missing, binary garbage, a NUL in a line, lines of 0, 30 and 500
# characters, CR LF, 100,000 lines, ten kings and none, a side with more than 201 moves, pawns on
# the back ranks, a base in a folder without write permission, a path with spaces, commas and
# Cyrillic letters, a FIFO and a device picked as the base, and junk of gigabytes: sparse files of
# 4 and 20 GB (their NUL bytes end lines), 1 and 2 GB of line ends (REL_CASES may name some of
# them). Each program in REL_PROGRAMS opens every case: trainer counts the problems and shows
# each, editor counts, browses and (where the case says) saves, generator appends; junk is refused
# within a ceiling of seconds and under 1 GB of memory. No program may crash, hang, or change a
# byte it was not asked to change.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
read -r -a programs <<<"${REL_PROGRAMS:-trainer editor generator}"
check_base=${E2E_EXE_generator_check_base:?no path of generator_check_base}

cases=(missing garbage nul_in_line short_and_long_lines crlf hundred_thousand kings many_queens
    back_rank_pawns read_only_folder unreachable odd_path fifo device sparse_4g sparse_20g
    line_ends_1g line_ends_2g)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"

s=60
# A problem the editor accepts, with its only key, and two more.
valid=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Valid")
valid_key=$'Позиция верна!\nМат:\nФf6-c3'
second=$(e2e_problem_line "4k3/8/4K3/8/8/8/8/R7" "Second")
third=$(e2e_problem_line "k7/8/1K6/8/8/8/8/7R" "Third")

# Writes the case's base and sets BASE (its absolute path), COUNT (the problems the programs
# must count; empty when not fixed), SAVES (1 when the editor saves problem 1 in this case),
# REFUSAL (the editor's answer to a check of problem 1, when it refuses it), MOVES (White's legal
# moves in problem 1, when they matter) and WRAPPER (a command the program runs under).
make_base() {
    local case=$1
    BASE=$PWD/base.pos COUNT= SAVES=0 REFUSAL= MOVES= WRAPPER=()
    case $case in
    missing) COUNT=0 ;;
    garbage)
        /usr/bin/python3 -c 'import random, sys
r = random.Random(5)
sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(65536)))' >"$BASE"
        ;;
    nul_in_line)
        # The NUL ends the second line; its rest is a line of its own.
        printf '%s\n%s\0%s\n%s\n' "$valid" "${second:0:330}" "${second:330}" "$third" >"$BASE"
        COUNT=4
        ;;
    short_and_long_lines)
        printf '%s\n\n%s\n%s\n%s\n' "$valid" "$(printf '9%.0s' $(seq 30))" \
            "$(printf '100  %.0s' $(seq 100))" "$second" >"$BASE"
        COUNT=5 SAVES=1
        ;;
    crlf)
        printf '%s\r\n' "$valid" "$second" "$third" >"$BASE"
        COUNT=3 SAVES=1
        ;;
    hundred_thousand)
        awk -v a="$valid" -v b="$second" -v c="$third" 'BEGIN {
            print a
            for (i = 0; i < 49999; i++) print b
            for (i = 0; i < 50000; i++) print c
        }' >"$BASE"
        COUNT=100000 SAVES=1
        ;;
    kings)
        printf '%s\n' "$(e2e_problem_line "K1K1K1K1/K7/8/8/8/8/k7/k1k1k1k1" "Ten kings")" \
            "$(e2e_problem_line "8/8/3Q4/8/8/3q4/8/8" "No king")" >"$BASE"
        COUNT=2 REFUSAL="Недопустимая позиция"
        ;;
    many_queens)
        # 222 legal moves for White in the first, 222 for Black in the second.
        printf '%s\n' \
            "$(e2e_problem_line "k2QQ3/QQQ1Q1Q1/6Q1/Q5QQ/Q7/Q6Q/7Q/2QQQQKQ" "White queens")" \
            "$(e2e_problem_line "2qqqqkq/7q/q6q/q7/q5qq/6q1/qqq1q1q1/K2qq3" "Black queens")" \
            >"$BASE"
        COUNT=2 MOVES=222 REFUSAL="Черный король под шахом!"
        ;;
    back_rank_pawns)
        printf '%s\n' "$(e2e_problem_line "P6k/8/8/8/8/8/8/K6p" "Pawns")" \
            "$(e2e_problem_line "pppppppp/8/8/3k4/8/3K4/8/PPPPPPPP" "Rows")" >"$BASE"
        COUNT=2 REFUSAL="Недопустимая позиция"
        ;;
    read_only_folder | unreachable)
        mkdir locked
        BASE=$PWD/locked/base.pos
        if [[ $case == read_only_folder ]]; then
            printf '%s\n' "$valid" "$second" "$third" >"$BASE"
            COUNT=3 SAVES=1
        else
            BASE=$PWD/locked/new.pos
        fi
        chmod 555 locked
        # Root passes by folder rights; without these capabilities it is held to them.
        if [[ $(id -u) == 0 ]]; then
            WRAPPER=(setpriv --bounding-set -dac_override,-dac_read_search,-fowner)
        fi
        ;;
    fifo)
        # Nobody writes into it: an open that waits for a writer would wait for good.
        mkfifo "$BASE"
        ;;
    device) BASE=/dev/zero ;; # reads without end
    odd_path)
        mkdir -p "мои задачи, 2024"
        BASE="$PWD/мои задачи, 2024/база №1, копия.pos"
        printf '%s\n' "$valid" "$second" "$third" >"$BASE"
        COUNT=3 SAVES=1
        ;;
    esac
    if [[ -f $BASE ]]; then
        cp "$BASE" before.pos
    fi
}

# Fails unless the base is byte for byte what it was, or was created empty when missing.
check_unchanged() {
    local case=$1
    if [[ $case == missing ]]; then
        [[ -f $BASE && ! -s $BASE ]] || e2e_fail "the missing base was not created empty"
        echo "created empty"
    else
        rel_expect_same "$BASE" before.pos "the base"
        echo "base unchanged"
    fi
}

# The base cannot be opened or created, or is no regular file: the box at once, then the end.
expect_unreachable() {
    local program=$1 case=$2
    local exe_var=E2E_EXE_$program file
    rel_start "${WRAPPER[@]}" ${WRAPPER:+--} "${!exe_var}"
    e2e_pick_file "${REL_BASE_DIALOG[$program]}" "$BASE"
    e2e_confirm_message "Выход" "Файл базы недоступен!"
    e2e_expect_exit 0
    case $case in
    unreachable)
        [[ ! -e $BASE ]] || e2e_fail "a base appeared in the locked folder"
        file="no file"
        ;;
    fifo)
        [[ -p $BASE ]] || e2e_fail "the FIFO was replaced"
        file="the FIFO left as it was"
        ;;
    device) file="$BASE left alone" ;;
    esac
    rel_row "base $case / $program" "\"Выход\" / \"Файл базы недоступен!\" at once, exit 0" \
        "message shown, exit $E2E_STATUS, $file"
}

# Opens the base in trainer or editor and sets the caller's window and count (the problem count
# the window shows), which must be COUNT when that is fixed.
open_and_count() {
    local exe_var=E2E_EXE_$1
    rel_open "${!exe_var}" "$BASE" "${WRAPPER[@]}"
    window=$REL_WINDOW
    count=$(rel_label "Всего задач - ")
    count=${count#Всего задач - }
    [[ -z $COUNT ]] || e2e_expect_eq "$count" "$COUNT" "$CASE: the problem count"
}

run_trainer() {
    local case=$1 window count n last=4 file
    if [[ $case == unreachable || $case == fifo || $case == device ]]; then
        expect_unreachable trainer "$case"
        return
    fi
    if [[ $COUNT == 0 ]]; then
        rel_start "$E2E_EXE_trainer"
        e2e_pick_file "${REL_BASE_DIALOG[trainer]}" "$BASE"
        e2e_confirm_message "Завершение" "Все задачи решены !"
        e2e_expect_exit 0
        file=$(check_unchanged "$case")
        rel_row "base $case / trainer" "0 problems: \"Все задачи решены !\", exit 0; created empty" \
            "end message, exit $E2E_STATUS; $file"
        return
    fi
    open_and_count trainer
    rel_label "Задача №  " "*  1" >/dev/null
    local moves=
    if [[ -n $MOVES ]]; then
        moves="; problem 1 lists $(rel_list_rows "$MOVES") moves"
    fi
    e2e_screenshot "trainer-$case" "$window" >/dev/null
    # Every problem of a small base, the first four of a large one.
    ((count < last)) && last=$count
    for ((n = 2; n <= last; n++)); do
        e2e_click "$window" 320 672
        rel_label "Задача №  " "*  $n" >/dev/null
    done
    local ending
    if ((last == count)); then
        e2e_click "$window" 320 672
        e2e_confirm_message "Завершение" "Все задачи решены !"
        e2e_expect_exit 0
        ending="all $count shown, end message"
    else
        rel_close "$window"
        ending="problems 1..$last shown"
    fi
    file=$(check_unchanged "$case")
    rel_row "base $case / trainer" \
        "count ${COUNT:-as read}${MOVES:+; $MOVES moves listed}; each problem shown; exit 0; base unchanged" \
        "count $count$moves; $ending; exit $E2E_STATUS; $file"
}

# The base after the editor saved problem 1 with the author "ValidR": that line replaced, every
# other line as read, each ended by LF.
expected_after_save() {
    e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "ValidR"
    tail -n +2 before.pos | tr -d '\r'
}

run_editor() {
    local case=$1 window count saved=no n first=1 shown file
    local check_x=$((s + 185)) save_x=$((s + 285)) next_x=$((s + 485)) y=672
    if [[ $case == unreachable || $case == fifo || $case == device ]]; then
        expect_unreachable editor "$case"
        return
    fi
    open_and_count editor
    local moves= checked=
    if [[ -n $MOVES ]]; then
        moves="; problem 1 lists $(rel_list_rows "$MOVES") moves"
    fi
    if [[ -n $REFUSAL ]]; then
        e2e_click "$window" "$check_x" "$y"
        e2e_confirm_message "" "$REFUSAL"
        checked="; check refused: \"$REFUSAL\""
    fi
    if [[ $SAVES == 1 ]]; then
        rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "ValidR"
        e2e_click "$window" "$check_x" "$y"
        e2e_confirm_message "Результат" "$valid_key"
        e2e_click "$window" "$save_x" "$y"
        # In a folder without write rights the base is written in place.
        e2e_confirm_message "" "Задача сохранена!"
        saved=yes
        first=2  # a save goes on to the next problem
    fi
    # Browse: the problem after the one shown, four times; the last stays the last.
    for ((n = 1; n <= 4; n++)); do
        e2e_click "$window" "$next_x" "$y"
    done
    shown=$((first + 4 < count ? first + 4 : count))
    rel_label "Задача №  " "*  $shown" >/dev/null
    e2e_screenshot "editor-$case" "$window" >/dev/null
    rel_close "$window"
    if [[ $saved == yes ]]; then
        cmp -s "$BASE" <(expected_after_save) || e2e_fail "$case: the base after the save is wrong"
        [[ -z $(find "$(dirname "$BASE")" -maxdepth 1 -name '.*.mate2-unsaved-??????') ]] ||
            e2e_fail "$case: a temporary copy was left beside the base"
        file="problem 1 saved, every other line kept"
        [[ $case == read_only_folder ]] && file="problem 1 saved in place, every other line kept"
    else
        file=$(check_unchanged "$case")
    fi
    local expected="count ${COUNT:-as read}${MOVES:+; $MOVES moves listed}"
    expected+="${REFUSAL:+; check refused: \"$REFUSAL\"}; browsing; exit 0; base unchanged"
    [[ $SAVES == 1 ]] && expected="count $COUNT; save of problem 1 keeps every other line; exit 0"
    [[ $case == read_only_folder ]] &&
        expected="count $COUNT; save written in place (no new file can be made there), every other line kept; exit 0"
    rel_row "base $case / editor" "$expected" \
        "count $count$moves$checked; save: $saved; problem $shown shown after browsing; exit $E2E_STATUS; $file"
}

# A junk file of gigabytes, made by make_junk and removed after its case (also when the script
# fails: E2E_KEEP must not keep gigabytes).
JUNK=
trap '[[ -z $JUNK ]] || rm -f -- "$JUNK"; _e2e_cleanup' EXIT

# Makes the case's junk file in the case folder and sets JUNK; when the disk has no room for it
# (a margin kept for the tests running beside), or keeps no holes, sets SKIPPED to why instead.
make_junk() {
    local case=$1 size real_mb free_mb needed_mb
    case $case in
    sparse_4g) size=4G real_mb=0 ;;
    sparse_20g) size=20G real_mb=0 ;;
    line_ends_1g) size=1G real_mb=1024 ;;
    line_ends_2g) size=2G real_mb=2048 ;;
    esac
    needed_mb=$((real_mb + 1024))
    free_mb=$(($(df -Pk . | awk 'NR == 2 { print $4 }') / 1024))
    SKIPPED=
    if ((free_mb < needed_mb)); then
        SKIPPED="skipped: $free_mb MB free on $(df -P . | awk 'NR == 2 { print $6 }'), $needed_mb MB needed"
        return
    fi
    JUNK=$PWD/junk.pos
    if ((real_mb == 0)); then
        truncate -s "$size" "$JUNK"
        if (($(du -k "$JUNK" | cut -f 1) > 1024)); then
            rm -f -- "$JUNK"
            JUNK='' SKIPPED="skipped: this file system keeps no holes"
        fi
    else
        head -c "$size" /dev/zero | tr '\0' '\n' >"$JUNK"
    fi
}

# What a read must leave as it was: the size, the time of the last write (nothing appended or
# written in place) and, for a sparse file, its disk blocks (it stays sparse). A file just
# written may still change its blocks when the disk allocates them.
junk_state() {
    local case=$1
    if [[ $case == sparse_* ]]; then
        stat -c '%s bytes, %b blocks, written %y' "$JUNK"
    else
        stat -c '%s bytes, written %y' "$JUNK"
    fi
}

# The junk file picked as the base: «Выход» / «Файл базы недоступен!» within the ceiling, the
# program's peak memory (read while the box is shown) under 1 GB, exit 0, the file untouched.
expect_junk_refused() {
    local program=$1 case=$2 exe_var=E2E_EXE_$1 ceiling=30 before after ms mb
    # Instrumented builds on a loaded machine run many times slower.
    [[ ${REL_SANITIZED:-0} == 1 ]] && ceiling=180
    local expected="\"Выход\" / \"Файл базы недоступен!\" within $ceiling s, peak memory < 1024 MB, exit 0; file unchanged"
    make_junk "$case"
    if [[ -n $SKIPPED ]]; then
        rel_row "base $case / $program" "$expected" "$SKIPPED"
        return
    fi
    before=$(junk_state "$case")
    rel_start "${!exe_var}"
    e2e_pick_file "${REL_BASE_DIALOG[$program]}" "$JUNK"
    E2E_TIMEOUT=$ceiling e2e_wait_window "Выход" dialog >/dev/null
    ms=$(($(_e2e_now_ms) - E2E_PICKED_MS))
    mb=$(rel_peak_memory_mb "$E2E_PID")
    e2e_confirm_message "Выход" "Файл базы недоступен!"
    e2e_expect_exit 0
    ((ms < ceiling * 1000)) || e2e_fail "$case: the box came after $ms ms"
    ((mb < 1024)) || e2e_fail "$case: the program's peak memory is $mb MB"
    after=$(junk_state "$case")
    [[ $after == "$before" ]] || e2e_fail "$case: the file was $before, is $after"
    rm -f -- "$JUNK"
    JUNK=
    rel_row "base $case / $program" "$expected" \
        "message shown after $(printf '%d.%03d' $((ms / 1000)) $((ms % 1000))) s, peak $mb MB, exit $E2E_STATUS; ${before%%, written*}, unchanged"
}

run_generator() {
    local case=$1 window old_size appended deadline
    if [[ $case == unreachable || $case == fifo || $case == device ]]; then
        expect_unreachable generator "$case"
        return
    fi
    old_size=0
    [[ -e $BASE ]] && old_size=$(rel_size "$BASE")
    # With the accessibility bridge, so that the odd paths typed into its file dialog are read
    # back before they are confirmed.
    rel_open "$E2E_EXE_generator" "$BASE" "${WRAPPER[@]}"
    window=$REL_WINDOW
    deadline=$((SECONDS + 4 * E2E_TIMEOUT))
    until (($(rel_size "$BASE") > old_size + 343)) && [[ $(tail -c 1 "$BASE") == "" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$case: nothing appended within $((4 * E2E_TIMEOUT)) s"
        _e2e_sleep 0.2
    done
    e2e_screenshot "generator-$case" "$window" >/dev/null
    rel_close "$window"
    # The old bytes stay in front; a last line without its end gets one; then whole lines.
    if ((old_size > 0)); then
        cmp -s -n "$old_size" "$BASE" before.pos || e2e_fail "$case: the old bytes changed"
    fi
    tail -c +$((old_size + 1)) "$BASE" >appended.pos
    if ((old_size > 0)) && [[ $(tail -c 1 before.pos | od -An -tx1) != *0a* &&
        $(tail -c 1 before.pos | od -An -tx1) != *0d* ]]; then
        [[ $(head -c 1 appended.pos) == "" ]] || e2e_fail "$case: no line end before the appended"
        tail -c +2 appended.pos >appended.tmp && mv appended.tmp appended.pos
    fi
    appended=$(wc -l <appended.pos)
    awk 'length($0) != 343 { exit 1 }' appended.pos ||
        e2e_fail "$case: an appended line is not 343 characters"
    "$check_base" appended.pos 1 >check.txt ||
        e2e_fail "$case: appended problems the editor refuses: $(cat check.txt)"
    rel_row "base $case / generator" "old bytes kept; whole valid lines appended; exit 0" \
        "old $old_size bytes kept; $appended lines appended, all valid; exit $E2E_STATUS"
}

for CASE in "${cases[@]}"; do
    for program in "${programs[@]}"; do
        rel_case_dir "$CASE-$program"
        rel_settings "$s"
        if [[ $CASE == sparse_* || $CASE == line_ends_* ]]; then
            expect_junk_refused "$program" "$CASE"
        else
            make_base "$CASE"
            "run_$program" "$CASE"
        fi
        chmod -R u+w . 2>/dev/null || true
    done
done
rel_pass
