#!/bin/bash
# Drives gen_tuner end to end: changes spins with their arrows and by typing, chooses a piece in
# the drop-down list, types a batch size and saves; then closes a second run without saving,
# and lets a third run fail to save into a folder in the file's place.
source "$E2E_LIB"
e2e_init
tuner=$E2E_EXE_gen_tuner
title="Настройка генератора задач"

# Waits until the controls are in place and answer the pointer: the window is shown before its
# controls are created, and a click that comes too early lands on the bare window. The proof is
# the save button lighting up under the pointer, unlike the window's empty background.
wait_ready() {
    e2e_wait_hover "$1" 125 495 45 485 700 550
}

# Spins are 50 x 25 with their arrows in the right 16 pixels: up in the top half.
spin_up() { e2e_click "$1" $(($2 + 42)) $(($3 + 6)); }
spin_down() { e2e_click "$1" $(($2 + 42)) $(($3 + 19)); }

# Opens the drop-down list at (170, 330) and clicks its item number $2 (0 the pawn .. 5 the
# king, 6 any piece). The popped-up menu is a window of its own, named after the program.
choose_item() {
    local window=$1 item=$2 deadline=$((SECONDS + E2E_TIMEOUT)) menu= height=0 candidate h
    xdotool mousemove --window "$window" 205 342 click 1
    while [[ -z $menu ]]; do
        for candidate in $(xdotool search --onlyvisible --name '^gen_tuner$' 2>/dev/null || true); do
            h=$(xwininfo -id "$candidate" | sed -n 's/^ *Height: *//p')
            if ((h > 100)); then
                menu=$candidate
                height=$h
            fi
        done
        ((SECONDS < deadline)) || e2e_fail "the drop-down list did not open"
        [[ -n $menu ]] || sleep 0.05
    done
    # Seven rows of equal height inside a 3-pixel border.
    local y=$((3 + (height - 6) * (2 * item + 1) / 14))
    e2e_click "$menu" 35 "$y"
    e2e_wait_gone "$menu"
}

printf '1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n2\n5\nладья\n25\n3\n' >set_figure.txt

# First run: change, save.
e2e_start "$tuner"
window=$(e2e_wait_window "$title")
wait_ready "$window"
geometry=$(xwininfo -id "$window")
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\).*/\1/p')
e2e_expect_eq "$(sed -n 's/^ *Width: *//p' <<<"$geometry")" 800 "the window's width"
e2e_expect_eq "$(sed -n 's/^ *Height: *//p' <<<"$geometry")" 600 "the window's height"
e2e_expect_eq "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")" \
    $(((${screen%x*} - 800) / 2)) "the window's left edge"
e2e_expect_eq "$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")" \
    $(((${screen#*x} - 600) / 2)) "the window's top edge"
# Motif hints: functions move, resize, close (38); decorations border, resize handles, title,
# menu (30): no minimise or maximise button.
e2e_expect_eq "$(xprop -id "$window" _MOTIF_WM_HINTS)" \
    "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x26, 0x1e, 0x0, 0x0" "the window manager hints"
e2e_screenshot started "$window" >/dev/null

spin_up "$window" 170 20    # white pawns 1 -> 2
spin_up "$window" 540 290   # king's edge distance 2 -> 3
spin_up "$window" 540 290   # at 3 the arrow is disabled
spin_down "$window" 310 410 # defences 3 -> 2
e2e_type "$window" 185 302 "7"  # square size 60: the typed text is replaced at once
choose_item "$window" 4     # the queen
e2e_click "$window" 335 380
e2e_key "$window" ctrl+a
xdotool type --delay 20 "250"
e2e_screenshot edited "$window" >/dev/null
e2e_click "$window" 125 495  # the save button
e2e_expect_exit 0
e2e_expect_eq "$(cat set_figure.txt; echo .)" \
    "$(printf '2\n2\n3\n4\n5\n6\n7\n8\n9\n10\n60\n3\n5\nферзь\n250\n2\n.')" "the saved settings"

# Second run: the saved values are shown; change them and close without saving.
cp set_figure.txt saved.txt
e2e_start "$tuner"
window=$(e2e_wait_window "$title")
wait_ready "$window"
spin_up "$window" 170 20
choose_item "$window" 0
e2e_click "$window" 335 380
e2e_key "$window" ctrl+a
xdotool type --delay 20 "abc"
e2e_screenshot before_close "$window" >/dev/null
e2e_close "$window"
e2e_expect_exit 0
cmp -s set_figure.txt saved.txt || e2e_fail "closing changed set_figure.txt"

# Third run: a folder stands where the file should be; the save says so and the dialog stays.
rm set_figure.txt
mkdir set_figure.txt
e2e_start "$tuner"
window=$(e2e_wait_window "$title")
wait_ready "$window"
e2e_click "$window" 125 495
e2e_screenshot save_failed >/dev/null
e2e_confirm_message "" "Ошибка записи файла настроек!"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended after a failed save"
e2e_close "$window"
e2e_expect_exit 0
[[ -d set_figure.txt ]] || e2e_fail "the failed save replaced the folder"
e2e_pass
