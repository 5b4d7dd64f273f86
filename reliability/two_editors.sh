#!/bin/bash
# Two editors and a generator on one base. Editor B was opened before editor A changed the base:
# A saves problem 1, B saves problem 2, A deletes problem 3, B saves problem 4 (which A's
# deletion moved up a line), while the generator appends all the time. Every save that was
# reported is in the file once, the deleted problem does not come back, and every line the
# generator wrote is there (no line the file ever held is lost, but those replaced or deleted).
source "${REL_LIB:?REL_LIB is not set}"
rel_init
s=60
y=672

rel_case_dir shared
rel_settings "$s"
problem() { e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "$1"; }
printf '%s\n' "$(problem P1)" "$(problem P2)" "$(problem P3)" "$(problem P4)" >base.pos

rel_open "$E2E_EXE_generator" "$PWD/base.pos"
generator_window=$REL_WINDOW
generator_pid=$E2E_PID
rel_open "$E2E_EXE_editor" "$PWD/base.pos"
a_window=$REL_WINDOW
a_pid=$E2E_PID
rel_open "$E2E_EXE_editor" "$PWD/base.pos"
b_window=$REL_WINDOW
b_pid=$E2E_PID

# Every line the file ever held, gathered while the programs work.
rel_watch_lines base.pos seen.txt "$generator_pid"

# The three windows lie on one another: the one acted on comes to the top first.
use() {
    local window=$1 pid=$2
    xdotool windowraise "$window"
    _e2e_sleep 0.2
    E2E_PID=$pid
}

# Shows problem N in the editor's window, by its number.
open_number() {
    local window=$1 n=$2
    rel_replace_text "$window" $((s + 25)) $((y - 0)) "$n"
    e2e_click "$window" $((s + 95)) "$y" # "Открыть"
}

# Sets the author, checks (one key) and saves the problem shown.
save_as() {
    local window=$1 author=$2
    rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "$author"
    e2e_click "$window" $((s + 185)) "$y" # "Проверить"
    e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nФf6-c3'
    e2e_click "$window" $((s + 285)) "$y" # "Сохранить"
    e2e_confirm_message "" "Задача сохранена!"
}

use "$a_window" "$a_pid"
save_as "$a_window" A1
use "$b_window" "$b_pid"
open_number "$b_window" 2
save_as "$b_window" B2
use "$a_window" "$a_pid"
open_number "$a_window" 3
e2e_click "$a_window" $((s + 765)) "$y" # "Удалить"
e2e_confirm_message "" "Задача 3 удалена!"
a_window=$(rel_wait_window "$REL_TITLE") # the window starts anew
use "$b_window" "$b_pid"
open_number "$b_window" 4
save_as "$b_window" B4

# Both editors close; the generator shows its count, with nothing pending, and closes.
E2E_PID=$a_pid rel_close "$a_window"
E2E_PID=$b_pid rel_close "$b_window"
rel_finish_generator "$generator_pid" "$generator_window" base.pos seen.txt
total=$REL_GENERATOR_TOTAL

awk 'length($0) != 343 { exit 1 }' base.pos || e2e_fail "a cut line in the base"
e2e_expect_eq "$(head -n 3 base.pos)" "$(problem A1; problem B2; problem B4)" \
    "the first three lines: A's save, B's two saves"
for author in P1 P2 P3 P4; do
    ! grep -q "$author   " base.pos || e2e_fail "$author is back in the base"
done
for author in A1 B2 B4; do
    e2e_expect_eq "$(grep -c "$author   " base.pos)" 1 "the lines of the save $author"
done
# The generator may find one problem twice, so its lines are counted, not told apart.
generated=$(grep -c "Computer" base.pos || true)
((generated >= total - 4)) || e2e_fail "$generated generator lines in the file, $((total - 4)) counted"
# Lines once seen and now gone may only be the four replaced or deleted ones.
rel_expect_no_lost_lines seen.txt base.pos " P[1-4]  "
"$E2E_EXE_generator_check_base" base.pos 4 >check.txt ||
    e2e_fail "problems the editor refuses: $(cat check.txt)"
rel_row "two editors and a generator on one base" \
    "A's save, B's two saves in the file once; the deleted problem not back; every generated line there" \
    "file: A1, B2, B4, then $generated generator lines (it counted $((total - 4))); P1..P4 gone as replaced or deleted; no line lost; exit 0 all three"
rel_pass
