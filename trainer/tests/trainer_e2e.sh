#!/bin/bash
# Drives trainer end to end on a base of three problems: solves the first by clicking squares,
# makes a wrong try on the second, skips it with "Следующая", saves the board picture and closes;
# then starts again, resumes at the second problem and solves it; last, cancels the dialog.
source "$E2E_LIB"
e2e_init
trainer=$E2E_EXE_trainer
data=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/data
title="Мат в 2 хода"
base_dialog="Выберите файл базы, для решений задач"
red=255,0,0
s=60

[[ -d ${E2E_ASSETS:-} ]] || e2e_fail "no square pictures at '${E2E_ASSETS:-}'"
cp -r "$E2E_ASSETS/BMP" "$E2E_ASSETS/JPG" .
mkdir Image
printf '0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n%s\n0\n2\n\n0\n1\n' "$s" >set_figure.txt
cp "$data/three.pos" problems.pos

# The middle of a square given by its name, in window coordinates.
square_x() { echo $((($(printf '%d' "'${1:0:1}") - 96) * s + s / 2)); }
square_y() { echo $(((9 - ${1:1:1}) * s + s / 2)); }
click_square() { e2e_click "$1" "$(square_x "$2")" "$(square_y "$2")"; }

# Waits until the program has framed the square: it reads the pointer only when it handles a
# click, so the next click must wait until it has done with this one.
frame_on() {
    e2e_expect_pixel "$1" $((($(printf '%d' "'${2:0:1}") - 96) * s)) $(((9 - ${2:1:1}) * s)) "$red"
}

# A move: select the piece, wait until it is framed, click the target. A move that ends the
# attempt shows a message box; any other is done once its target is framed (after the pause
# and Black's answer).
play() {
    click_square "$1" "$2"
    frame_on "$1" "$2"
    click_square "$1" "$3"
}

# The window is shown before its squares are drawn: wait until a8 shows its picture instead of
# the window's background.
wait_board() {
    local window=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    until [[ $(e2e_pixel "$window" $((s + 5)) $((s + 5))) != "$(e2e_pixel "$window" 5 690)" ]]; do
        ((SECONDS < deadline)) || e2e_fail "the board is not drawn"
        _e2e_sleep 0.05
    done
}

e2e_start "$trainer"
e2e_pick_file "$base_dialog" "$PWD/problems.pos"
window=$(e2e_wait_window "$title")
wait_board "$window"
e2e_screenshot first-problem "$window" >/dev/null

# Problem 1: 1.Ra8+ Rb8 2.Rxb8#.
play "$window" a2 a8
frame_on "$window" a8
e2e_expect_pixel "$window" $((s + 1)) $((s + 1)) "$red"  # two pixels wide
e2e_screenshot after-key "$window" >/dev/null
play "$window" a8 b8
e2e_wait_window "" dialog >/dev/null
e2e_screenshot solved >/dev/null
e2e_confirm_message "" "Правильно!"
e2e_wait_file number.txt
e2e_expect_eq "$(cat number.txt)" "$PWD/problems.pos,1" "number.txt"

# Problem 2: the key 1.Rh8+ Rd8, then 2.Ka6, which lets Black go on.
play "$window" h7 h8
frame_on "$window" h8
play "$window" b6 a6
e2e_confirm_message "Неверно " "Возможные ходы в списке справа  -->"
e2e_screenshot after-wrong-try "$window" >/dev/null

e2e_click "$window" 320 672  # "Следующая"
e2e_click "$window" 610 672  # "Вид": the JPG pictures
e2e_screenshot third-problem-jpg "$window" >/dev/null
e2e_click "$window" 470 672  # "Сохранить изображение"
e2e_save_file "Сохраните изображение в формате JPG" "board.jpg"
e2e_wait_file Image/board.jpg
e2e_expect_eq "$(identify -format '%wx%h %Q' Image/board.jpg)" "$((8 * s + 15))x$((8 * s + 20)) 70" \
    "the saved picture"

e2e_close "$window"
e2e_expect_exit 0
e2e_expect_eq "$(cat number.txt)" "$PWD/problems.pos,1" "number.txt after skipping"

# A new start goes on with problem 2, which 1.Rh8+ Rd8 2.Rxd8# solves.
e2e_start "$trainer"
e2e_pick_file "$base_dialog" "$PWD/problems.pos"
window=$(e2e_wait_window "$title")
wait_board "$window"
e2e_screenshot resumed "$window" >/dev/null
play "$window" h7 h8
frame_on "$window" h8
play "$window" h8 d8
e2e_confirm_message "" "Правильно!"
e2e_expect_eq "$(cat number.txt)" "$PWD/problems.pos,2" "number.txt after the second problem"
e2e_close "$window"
e2e_expect_exit 0

# Cancelled at start: a message box, then the end, with no window and number.txt untouched.
e2e_start "$trainer"
e2e_cancel_dialog "$base_dialog"
e2e_confirm_message "Выход" "Файл не выбран!?"
e2e_expect_exit 0
e2e_expect_no_window "$title"
e2e_expect_eq "$(cat number.txt)" "$PWD/problems.pos,2" "number.txt after a cancelled start"
e2e_pass
