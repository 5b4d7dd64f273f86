#!/bin/bash
# Drives the real editor under Xvfb: open a base, press a key and save the problem shown, add a
# letter after its author and save it again, set up a position with the palette, check it, save
# it as a new problem and look at the base file; then delete a problem, see the window start anew
# on the shortened base and look at the file again; close.
source "$E2E_LIB"
e2e_init
editor=$E2E_EXE_editor
[[ -d ${EDITOR_ASSETS:-}/BMP ]] || e2e_fail "no square pictures at '${EDITOR_ASSETS:-}'"
cp -r "$EDITOR_ASSETS/BMP" "$EDITOR_ASSETS/JPG" .

s=60
printf '%s\n' 0 0 0 0 0 0 0 0 0 0 "$s" 0 2 любая 10 1 >set_figure.txt

first=$(e2e_problem_line "k7/8/K2P4/8/8/8/8/8" "First")
second=$(e2e_problem_line "k7/8/8/8/8/8/8/7K" "Second")
printf '%s\n%s\n' "$first" "$second" >base.pos

# Window-relative centres of the controls for square size s.
square() { echo $(($1 * s + s / 2)) $(($2 * s + s / 2)); }
palette() { echo $((9 * s + 35 * $1 + 15)) $((35 * $2 + 30)); }  # column 1 White, 2 Black
# Clicks a square and waits until the program has framed it: it reads the pointer only when it
# handles a click, so the next click must wait until it has done with this one.
place() {
    e2e_click "$window" $(square "$1" "$2")
    e2e_expect_pixel "$window" $(($1 * s)) $(($2 * s)) 255,0,0
}
button_y=672
check_x=$((s + 185)) save_x=$((s + 285)) clear_x=$((s + 385)) delete_x=$((s + 765))
number_x=$((s + 25)) open_x=$((s + 95))
author_x=$((s + 250)) author_y=$((s / 2 + 12))

e2e_start "$editor"
e2e_pick_file "Выберите файл базы, для редактирования" "$PWD/base.pos"
window=$(e2e_wait_window "Мат в 2 хода")
e2e_screenshot started "$window" >/dev/null

# A key pressed before any click reaches no control: problem 1, checked and saved as shown,
# keeps its author.
e2e_key "$window" x
e2e_click "$window" "$check_x" "$button_y"
e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nd6-d7'
e2e_click "$window" "$save_x" "$button_y"
e2e_confirm_message "" "Задача сохранена!"
e2e_expect_eq "$(cat base.pos)" "$first"$'\n'"$second" "the base after saving problem 1 unchanged"

# Text typed after End in the author entry follows the author, not the field's padding, and is
# saved with it.
e2e_type "$window" "$number_x" "$button_y" "1"
e2e_click "$window" "$open_x" "$button_y"
e2e_click "$window" "$author_x" "$author_y"
e2e_key "$window" End
xdotool type --delay 20 "X"
e2e_click "$window" "$check_x" "$button_y"
e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nd6-d7'
e2e_click "$window" "$save_x" "$button_y"
e2e_confirm_message "" "Задача сохранена!"
first=$(e2e_problem_line "k7/8/K2P4/8/8/8/8/8" "FirstX")
e2e_expect_eq "$(cat base.pos)" "$first"$'\n'"$second" "the base after typing X after the author"

# A new problem: clear the board, then White king a6, White queen f6, Black king b8.
e2e_click "$window" "$clear_x" "$button_y"
e2e_click "$window" $(palette 1 1)
place 1 3
e2e_click "$window" $(palette 1 2)
place 6 3
e2e_click "$window" $(palette 2 1)
place 2 1
e2e_type "$window" "$author_x" "$author_y" "E2E"
e2e_screenshot set_up "$window" >/dev/null

e2e_click "$window" "$check_x" "$button_y"
e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nФf6-c3'
e2e_click "$window" "$save_x" "$button_y"
e2e_confirm_message "" "Задача сохранена!"
e2e_screenshot saved "$window" >/dev/null

new=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "E2E")
e2e_expect_eq "$(cat base.pos)" "$first"$'\n'"$second"$'\n'"$new" "the base after the save"
e2e_expect_eq "$(wc -c <base.pos)" $((3 * 344)) "the size of the base"

# Delete problem 1; the window starts anew on the two problems left. The number entry still
# holds the 1 typed before.
e2e_click "$window" "$open_x" "$button_y"
e2e_click "$window" "$delete_x" "$button_y"
e2e_confirm_message "" "Задача 1 удалена!"
e2e_expect_eq "$(cat base.pos)" "$second"$'\n'"$new" "the base after the deletion"
e2e_wait_gone "$window"
window=$(e2e_wait_window "Мат в 2 хода")
e2e_screenshot rebuilt "$window" >/dev/null

e2e_close "$window"
e2e_expect_exit 0
e2e_pass
