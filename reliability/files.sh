#!/bin/bash
# Files the user protected, and files shared while others write them. As the ordinary user
# nobody (root passes every right): a base and a set_figure.txt without write rights stay as
# they are and the program says that the write failed (so does a board picture); in a folder without write rights, where
# no temporary copy can be made, a file the user may write is written in place. The trainer
# reads a base only while no writer holds it, so a line half appended is never taken; the
# generator's memory stays flat however many problems it appends. (REL_CASES may name some of
# the cases.)
source "${REL_LIB:?REL_LIB is not set}"
rel_init
cases=(protected_base base_in_protected_folder protected_settings settings_in_protected_folder
    protected_picture trainer_waits_for_writer generator_memory)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"
s=60
y=672
valid=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Valid")
valid_key=$'Позиция верна!\nМат:\nФf6-c3'
second=$(e2e_problem_line "4k3/8/4K3/8/8/8/8/R7" "Second")
third=$(e2e_problem_line "k7/8/1K6/8/8/8/8/7R" "Third")

# The editor's controls at square size 60.
check_x=$((s + 185))
save_x=$((s + 285))
delete_x=$((s + 765))

# Fails unless the folder holds no hidden temporary copy.
expect_no_copies() {
    [[ -z $(find "${1:-.}" -maxdepth 1 -name '.*.mate2-unsaved-??????') ]] ||
        e2e_fail "a temporary copy was left: $(find "${1:-.}" -maxdepth 1 -name '.*.mate2-unsaved-??????')"
}

# Opens the editor as nobody on the base at PATH and sets `window`.
open_editor_as_nobody() {
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_editor" "$1" "${REL_NOBODY[@]}"
    window=$REL_WINDOW
}

# The editor saves problem 1 with the author "Nobody", after a check that finds its key.
save_problem_1() {
    rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "Nobody"
    e2e_click "$window" "$check_x" "$y"
    e2e_confirm_message "Результат" "$valid_key"
    e2e_click "$window" "$save_x" "$y"
}

protected_base() {
    printf '%s\n' "$valid" "$second" "$third" >base.pos
    cp base.pos before.pos
    rel_give_to_nobody
    chmod 444 base.pos
    open_editor_as_nobody "$PWD/base.pos"
    save_problem_1
    e2e_confirm_message "" "Ошибка записи файла базы!"
    e2e_click "$window" "$delete_x" "$y"
    e2e_confirm_message "" "Ошибка записи файла базы!"
    rel_close "$window"
    rel_expect_same base.pos before.pos "the protected base"
    [[ $(stat -c %a base.pos) == 444 ]] || e2e_fail "the base's rights changed"
    expect_no_copies
    rel_row "base without write rights (chmod 444) / editor as nobody" \
        "save and delete: \"Ошибка записи файла базы!\"; base and its rights unchanged" \
        "save and delete refused with the message; base byte for byte as before, 444; exit $E2E_STATUS"
}

base_in_protected_folder() {
    mkdir locked
    printf '%s\n' "$valid" "$second" "$third" >locked/base.pos
    local inode
    inode=$(stat -c %i locked/base.pos)
    rel_give_to_nobody
    chmod 555 locked
    open_editor_as_nobody "$PWD/locked/base.pos"
    save_problem_1
    e2e_confirm_message "" "Задача сохранена!"
    # The save went on to problem 2: delete it.
    rel_label "Задача №  " "*  2" >/dev/null
    e2e_click "$window" "$delete_x" "$y"
    e2e_confirm_message "" "Задача 2 удалена!"
    # The window starts anew on the shortened base.
    rel_label "Всего задач - " "Всего задач - 2" >/dev/null
    window=$(rel_wait_window "$REL_TITLE")
    rel_close "$window"
    cmp -s locked/base.pos <(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Nobody"; echo "$third") ||
        e2e_fail "the base is not the saved problem 1 and problem 3"
    [[ $(stat -c %i locked/base.pos) == "$inode" ]] || e2e_fail "the base was not written in place"
    expect_no_copies locked
    chmod 755 locked
    rel_row "writable base in a folder without write rights (chmod 555) / editor as nobody" \
        "save and delete work, written in place; no copy left" \
        "\"Задача сохранена!\", \"Задача 2 удалена!\"; base holds problems 1 (saved) and 3; same file (inode); exit $E2E_STATUS"
}

# gen_tuner as nobody; its window shows the file's values before its buttons answer.
open_tuner_as_nobody() {
    E2E_AS=("${REL_NOBODY[@]}")
    rel_start "${REL_NOBODY[@]}" -- "$E2E_EXE_gen_tuner"
    window=$(rel_wait_window "Настройка генератора задач")
    e2e_wait_hover "$window" 125 495 45 485 700 550
}

protected_settings() {
    printf '%s\n' 0 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 >set_figure.txt
    printf '%s\n' 8 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 >changed.txt
    cp set_figure.txt before.txt
    rel_give_to_nobody
    chmod 444 set_figure.txt
    open_tuner_as_nobody
    e2e_click "$window" 125 495 # "Сохранить"
    e2e_confirm_message "" "Ошибка записи файла настроек!"
    rel_close "$window"
    rel_expect_same set_figure.txt before.txt "the protected set_figure.txt"
    expect_no_copies
    rel_row "set_figure.txt without write rights / gen_tuner as nobody" \
        "save: \"Ошибка записи файла настроек!\"; the file unchanged" \
        "save refused with the message, the dialog stayed; file unchanged; exit $E2E_STATUS"
}

settings_in_protected_folder() {
    # Three lines too many: the save writes the sixteen the dialog holds, as ever.
    printf '%s\n' 3 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 0 0 0 >set_figure.txt
    printf '%s\n' 3 0 1 1 1 0 0 0 0 0 50 3 7 ладья 1000000 1 >expected.txt
    local inode
    inode=$(stat -c %i set_figure.txt)
    rel_give_to_nobody
    chmod 555 .
    open_tuner_as_nobody
    e2e_click "$window" 125 495 # "Сохранить"
    e2e_expect_exit 0
    chmod 755 .
    rel_expect_same set_figure.txt expected.txt "set_figure.txt"
    [[ $(stat -c %i set_figure.txt) == "$inode" ]] || e2e_fail "set_figure.txt was not written in place"
    expect_no_copies
    rel_row "writable set_figure.txt in a folder without write rights / gen_tuner as nobody" \
        "save works, written in place (the lines after the sixteenth dropped)" \
        "saved, exit $E2E_STATUS; the sixteen lines; same file (inode); no copy left"
}

# A board picture without write rights, picked in «Сохранить изображение»: asked first, then the
# failure is said and the picture stays.
protected_picture() {
    printf '%s\n' "$valid" >base.pos
    convert -size 20x20 xc:'#123456' -quality 90 Image/board.jpg
    cp Image/board.jpg old.jpg
    rel_give_to_nobody
    chmod 444 Image/board.jpg
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_trainer" "$PWD/base.pos" "${REL_NOBODY[@]}"
    window=$REL_WINDOW
    e2e_click "$window" 470 "$y" # "Сохранить изображение"
    e2e_save_file "Сохраните изображение в формате JPG" "board.jpg" yes
    e2e_confirm_message "" "Не удалось сохранить изображение!"
    rel_close "$window"
    rel_expect_same Image/board.jpg old.jpg "the protected picture"
    expect_no_copies Image
    rel_row "board picture without write rights / trainer as nobody" \
        "asked before replacing; then \"Не удалось сохранить изображение!\"; the picture unchanged" \
        "asked, answered yes; failure message shown; picture byte for byte as before; exit $E2E_STATUS"
}

# A writer holds the base and has put half a line on disk; the trainer, started meanwhile,
# shows its window only once the writer is done, and counts the whole line.
trainer_waits_for_writer() {
    printf '%s\n' "$valid" "$second" >base.pos
    rel_settings "$s"
    (
        flock -x 9
        printf '%s' "${third:0:100}" >>base.pos
        : >held
        sleep 3
        printf '%s\n' "${third:100}" >>base.pos
        : >released
    ) 9<base.pos &
    E2E_PIDS+=("$!")
    until [[ -e held ]]; do sleep 0.05; done
    rel_start "$E2E_EXE_trainer"
    e2e_pick_file "${REL_BASE_DIALOG[trainer]}" "$PWD/base.pos"
    window=$(rel_wait_window "$REL_TITLE")
    [[ -e released ]] || e2e_fail "the trainer showed its window while the writer held the base"
    local count
    count=$(rel_label "Всего задач - ")
    e2e_expect_eq "$count" "Всего задач - 3" "the count after the writer was done"
    rel_close "$window"
    rel_row "trainer started while a writer holds the base with half a line on disk" \
        "the window comes once the writer is done; 3 whole problems" \
        "window shown after the writer let go; \"$count\"; exit $E2E_STATUS"
}

# The generator appends a couple of thousand problems: its memory after the first ones and at
# the end.
generator_memory() {
    local wanted=${REL_GENERATOR_PROBLEMS:-2000}
    # The sanitizer's generator is many times slower, and its memory says nothing (below).
    [[ -z ${REL_SANITIZED:-} ]] || wanted=300
    # Rook and queen against the bare king, any key: many problems a second.
    printf '%s\n' 0 0 0 1 1 0 0 0 0 0 "$s" 1 7 любая 1000000 1 >set_figure.txt
    : >base.pos
    REL_ATSPI=0 rel_open "$E2E_EXE_generator" "$PWD/base.pos"
    window=$REL_WINDOW
    local pid=$E2E_PID first_lines first_kb last_lines last_kb started
    wait_lines() {
        local deadline=$((SECONDS + 8 * E2E_TIMEOUT))
        until (($(wc -l <base.pos) >= $1)); do
            ((SECONDS < deadline)) || e2e_fail "fewer than $1 problems within $((8 * E2E_TIMEOUT)) s"
            _e2e_sleep 0.2
        done
    }
    wait_lines 200
    first_lines=$(wc -l <base.pos)
    first_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    started=$SECONDS
    wait_lines $((first_lines + wanted))
    last_lines=$(wc -l <base.pos)
    last_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    rel_close "$window"
    local problems=$((last_lines - first_lines)) grown=$((last_kb - first_kb))
    # Keeping each appended line (343 bytes and more) would add at least a third of a megabyte
    # a thousand problems; what the toolkit and the allocator move about stays well below it.
    local allowed=$((problems / 8 + 256))
    if [[ -n ${REL_SANITIZED:-} ]]; then
        # The sanitizer keeps freed memory in quarantine for a while: its growth says nothing.
        allowed=$((problems + 262144))
    fi
    ((grown <= allowed)) ||
        e2e_fail "memory grew by $grown KB over $problems problems (allowed $allowed KB)"
    rel_row "generator appending $problems problems" \
        "memory flat: no growth with the problems found" \
        "$problems problems in $((SECONDS - started)) s; resident memory $((first_kb / 1024)) MB after the first $first_lines, $((last_kb / 1024)) MB at the end ($grown KB more); exit $E2E_STATUS"
}

for case in "${cases[@]}"; do
    rel_case_dir "$case"
    rel_settings "$s"
    if [[ $case == protected_* || $case == *_in_protected_folder ]]; then
        [[ -n ${REL_NOBODY+set} ]] ||
            rel_nobody_init "$E2E_EXE_editor" "$E2E_EXE_gen_tuner" "$E2E_EXE_trainer"
    fi
    "$case"
    E2E_AS=()
    chmod -R u+w . 2>/dev/null || true
done
rel_pass
