#!/bin/bash
# Runs the generator on a base of two problems until it has appended a few, closes its window
# and checks the base: the two lines as they were, then problems that the editor would accept
# with exactly one key, by "Computer". Then a start whose dialog is cancelled.
# shellcheck source=../../e2e/lib.sh
source "$E2E_LIB"
e2e_init
generator=${E2E_EXE_generator:?no path of the generator}
check_base=${E2E_EXE_generator_check_base:?no path of the base checker}
cp -r "${E2E_ASSETS:?no assets folder}/BMP" .
head -n 2 "${E2E_SAMPLE_BASE:?no sample base}" >base.pos
cp base.pos before.pos

# Queen, rook and bishop against the bare king find a problem every few hundred positions; the
# batch is long enough for no pause to come.
printf '%s\n' 0 0 1 1 1 0 0 0 0 0 60 3 7 любая 1000000 1 >set_figure.txt

e2e_start "$generator"
e2e_pick_file "Выберите файл для сохранения сгенерированных задач" "$PWD/base.pos"
window=$(e2e_wait_window "Мат в 2 хода")
e2e_screenshot started "$window" >/dev/null
# The window is wide enough for both texts: 60 + 380 + 10 + 300 pixels.
e2e_expect_eq "$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')" 750 "the window's width"

# Wait for five appended problems, then a little more so that the board shows one of them.
deadline=$((SECONDS + 60))
until (($(wc -l <base.pos) >= 7)); do
    ((SECONDS < deadline)) || e2e_fail "fewer than five problems within 60 s"
    _e2e_sleep 0.2
done
_e2e_sleep 0.5
e2e_screenshot generating "$window" >/dev/null

e2e_close "$window"
e2e_expect_exit 0

lines=$(wc -l <base.pos)
e2e_expect_eq "$(head -n 2 base.pos)" "$(cat before.pos)" "the lines read at start"
"$check_base" base.pos 3 >check.txt || e2e_fail "problems the editor refuses: $(cat check.txt)"
tail -n +3 base.pos | while IFS= read -r line; do
    [[ ${#line} == 343 ]] || e2e_fail "a line of ${#line} characters: '$line'"
    [[ ${line:320:20} == "Computer            " ]] || e2e_fail "author '${line:320:20}'"
done
_e2e_log "$((lines - 2)) problems appended"

# Cancelled at start: a message box, then the end, with no file touched.
rm set_figure.txt
e2e_start "$generator"
e2e_cancel_dialog "Выберите файл для сохранения сгенерированных задач"
e2e_confirm_message "Выход" "Файл не выбран!?"
e2e_expect_exit 0
[[ ! -e set_figure.txt ]] || e2e_fail "the cancelled start created set_figure.txt"
e2e_pass
