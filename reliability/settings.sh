#!/bin/bash
# set_figure.txt as people leave it: missing, empty, binary garbage, values far out of range,
# negative, 20 digits, CR LF line ends, no final line end, a gigabyte after its sixteen lines, a
# FIFO. trainer, editor and generator show the
# board with the square size brought into 40..70 (40 without a number) and end on a close
# request; gen_tuner shows the numbers as read and saves them brought into the dialog's ranges.
# A file is created only when missing and is never changed otherwise (gen_tuner's save aside).
# The three board programs read the file with the same code: each runs the two decided cases
# (missing, out of range) and two of the others; gen_tuner runs all.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
read -r -a programs <<<"${REL_PROGRAMS:-trainer editor generator gen_tuner}"

cases=(missing empty garbage out_of_range negative twenty_digits crlf no_final_lf huge fifo)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"
declare -A board_program=(
    [missing]=all [out_of_range]=all [empty]=trainer [negative]=trainer [garbage]=editor
    [crlf]=editor [twenty_digits]=generator [no_final_lf]=generator [huge]=all [fifo]=all
)

# Writes the case's set_figure.txt into the current folder.
write_case() {
    case $1 in
    missing) rm -f set_figure.txt ;;
    empty) : >set_figure.txt ;;
    garbage)
        /usr/bin/python3 -c 'import random, sys
r = random.Random(9)
sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(4096)))' >set_figure.txt
        ;;
    out_of_range)
        printf '%s\n' 999 999 999 999 999 999 999 999 999 999 9999 99 99 ферзь 999999999 99 \
            >set_figure.txt
        ;;
    negative)
        printf '%s\n' -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -60 -1 -1 король -7 -3 >set_figure.txt ;;
    twenty_digits)
        local d=12345678901234567890 i
        for i in $(seq 16); do echo "$d"; done >set_figure.txt
        ;;
    crlf) printf '%s\r\n' 0 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 >set_figure.txt ;;
    no_final_lf)
        printf '%s\n' 0 0 1 1 1 0 0 0 0 0 55 3 7 слон 1000000 >set_figure.txt
        printf '1' >>set_figure.txt
        ;;
    huge)
        # The sixteen lines, then a gigabyte of NUL bytes (sparse: nothing on the disk).
        printf '%s\n' 0 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 >set_figure.txt
        truncate -s 1G set_figure.txt
        ;;
    fifo) mkfifo set_figure.txt ;; # nobody writes into it
    esac
}

# The square size each case must give; garbage only has to land in the range.
declare -A square=(
    [missing]=40 [empty]=40 [garbage]=40..70 [out_of_range]=70 [negative]=40
    [twenty_digits]=70 [crlf]=50 [no_final_lf]=55 [huge]=50 [fifo]=40
)

# What gen_tuner shows in its batch entry and its fourteen spins, and what its save writes.
declare -A tuner_shown=(
    [missing]="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
    [empty]="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
    [out_of_range]="999999999 999 999 999 999 999 999 999 999 999 999 9999 99 99 99"
    [negative]="-7 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -60 -1 -1 -3"
    [twenty_digits]="$(printf '2147483647%.0s ' $(seq 14))2147483647"
    [crlf]="1000000 0 0 1 1 1 0 0 0 0 0 50 3 7 1"
    [no_final_lf]="1000000 0 0 1 1 1 0 0 0 0 0 55 3 7 1"
    [huge]="1000000 0 0 1 1 1 0 0 0 0 0 50 3 7 1"
    [fifo]="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
)
declare -A tuner_saved=(
    [missing]="0,0,0,0,0,0,0,0,0,0,40,0,2,,0,1"
    [empty]="0,0,0,0,0,0,0,0,0,0,40,0,2,,0,1"
    [out_of_range]="8,10,10,10,10,8,10,10,10,10,70,3,7,ферзь,999999999,6"
    [negative]="0,0,0,0,0,0,0,0,0,0,40,0,2,король,-7,1"
    [twenty_digits]="8,10,10,10,10,8,10,10,10,10,70,3,7,,2147483647,6"
    [crlf]="0,0,1,1,1,0,0,0,0,0,50,3,7,ладья,1000000,1"
    [no_final_lf]="0,0,1,1,1,0,0,0,0,0,55,3,7,слон,1000000,1"
    [huge]="0,0,1,1,1,0,0,0,0,0,50,3,7,ладья,1000000,1"
)

in_range() {
    local value=$1 range=$2
    if [[ $range == *..* ]]; then
        ((value >= ${range%..*} && value <= ${range#*..}))
    else
        ((value == range))
    fi
}

# The settings file after a run: created empty when it was missing, else unchanged.
check_file_kept() {
    local case=$1
    if [[ $case == missing ]]; then
        [[ -f set_figure.txt && ! -s set_figure.txt ]] ||
            e2e_fail "$case: set_figure.txt was not created empty"
        echo "created empty"
    elif [[ $case == fifo ]]; then
        [[ -p set_figure.txt ]] || e2e_fail "$case: the FIFO was replaced"
        echo "FIFO left as it was"
    elif [[ $case == huge ]]; then
        [[ $(rel_size set_figure.txt) == $((1 << 30)) ]] && head -c 4096 set_figure.txt |
            cmp -s - before.txt || e2e_fail "$case: set_figure.txt changed"
        echo "file unchanged"
    else
        rel_expect_same set_figure.txt before.txt "set_figure.txt"
        echo "file unchanged"
    fi
}

# trainer, editor, generator: the board's square size, then a close request.
run_board_program() {
    local program=$1 case=$2
    local exe_var=E2E_EXE_$program
    local line
    line=$(e2e_problem_line "4k3/8/4K3/8/8/8/8/R7" "Settings")
    printf '%s\n' "$line" >base.pos
    local window s file
    REL_ATSPI=0 rel_open "${!exe_var}" "$PWD/base.pos"
    window=$REL_WINDOW
    s=$(rel_square_size "$window")
    in_range "$s" "${square[$case]}" || e2e_fail "$case: square size $s, not ${square[$case]}"
    e2e_screenshot "$program-$case" "$window" >/dev/null
    local memory= peak
    if [[ $case == huge ]]; then
        # Reading the sixteen lines must not cost the gigabyte behind them.
        peak=$(rel_peak_memory_mb "$E2E_PID")
        ((peak < 400)) || e2e_fail "$case: $program took $peak MB"
        memory="; peak memory $peak MB"
    fi
    # A batch of 0 or less pauses 10 s after each position; the close request waits for it.
    rel_close "$window" 40
    file=$(check_file_kept "$case")
    local kept="file unchanged"
    [[ $case == missing ]] && kept="created empty"
    [[ $case == fifo ]] && kept="FIFO left as it was"
    local expected="square ${square[$case]}; exit 0; $kept"
    [[ $case == huge ]] && expected="square 50 from the sixteen lines; memory of a small file; exit 0; $kept"
    [[ $case == fifo ]] && expected="read as a missing file, at once: square 40; exit 0; $kept"
    rel_row "settings $case / $program" "$expected" "square $s$memory; exit $E2E_STATUS; $file"
}

# Waits until gen_tuner's save button lights up under the pointer: the window is shown before
# its controls answer.
tuner_ready() {
    # The save button lights up under the pointer, unlike the bare window.
    e2e_wait_hover "$1" 125 495 45 485 700 550
}

# gen_tuner: the texts it shows, then a save and the file it writes.
run_tuner() {
    local case=$1 window shown=() role text saved
    rel_start "$E2E_EXE_gen_tuner"
    window=$(rel_wait_window "Настройка генератора задач")
    tuner_ready "$window"
    while IFS=$'\t' read -r role text; do
        [[ $role == entry ]] && shown+=("$text")
    done < <(rel_texts)
    [[ ${#shown[@]} == 15 ]] || e2e_fail "$case: ${#shown[@]} fields, not 15"
    if [[ -n ${tuner_shown[$case]:-} ]]; then
        e2e_expect_eq "${shown[*]}" "${tuner_shown[$case]}" "$case: the fields"
    fi
    check_file_kept "$case" >/dev/null
    e2e_click "$window" 125 495
    if [[ $case == fifo ]]; then
        # Nothing can be written into a FIFO: the save says so and the dialog stays.
        e2e_confirm_message "" "Ошибка записи файла настроек!"
        rel_close "$window"
        check_file_kept "$case" >/dev/null
        rel_row "settings $case / gen_tuner" \
            "read as a missing file, at once (zeros shown); save: \"Ошибка записи файла настроек!\", FIFO kept" \
            "shown: ${shown[*]:1}; save refused with the message; FIFO kept; exit $E2E_STATUS"
        return
    fi
    e2e_expect_exit 0
    saved=$(paste -sd, set_figure.txt)
    [[ $(wc -l <set_figure.txt) == 16 && $(tail -c 1 set_figure.txt | od -An -c) == *'\n'* ]] ||
        e2e_fail "$case: the saved file has not 16 lines ended by LF"
    local -a values
    mapfile -t values <set_figure.txt
    if [[ -n ${tuner_saved[$case]:-} ]]; then
        e2e_expect_eq "$saved" "${tuner_saved[$case]}" "$case: the saved settings"
    else
        # Garbage: each saved number lies in its spin's range.
        local -a ranges=(0..8 0..10 0..10 0..10 0..10 0..8 0..10 0..10 0..10 0..10 40..70 0..3 2..7)
        local i
        for i in "${!ranges[@]}"; do
            in_range "${values[i]}" "${ranges[i]}" ||
                e2e_fail "$case: line $((i + 1)) saved as '${values[i]}'"
        done
        in_range "${values[15]}" 1..6 || e2e_fail "$case: line 16 saved as '${values[15]}'"
    fi
    rel_row "settings $case / gen_tuner" \
        "raw numbers shown; save brings them into the ranges; no crash" \
        "shown: ${shown[*]:1}; saved: $saved; exit 0"
}

for case in "${cases[@]}"; do
    for program in "${programs[@]}"; do
        if [[ $program != gen_tuner && ${board_program[$case]} != all &&
            ${board_program[$case]} != "$program" ]]; then
            continue
        fi
        rel_case_dir "$case-$program"
        write_case "$case"
        if [[ $case == huge ]]; then
            head -c 4096 set_figure.txt >before.txt
        elif [[ -f set_figure.txt ]]; then
            cp set_figure.txt before.txt
        fi
        if [[ $program == gen_tuner ]]; then
            run_tuner "$case"
        else
            run_board_program "$program" "$case"
        fi
    done
done
rel_pass
