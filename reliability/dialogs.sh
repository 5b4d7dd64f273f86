#!/bin/bash
# Dialogs over the board. The picture's save dialog given the problem base's own name, in
# trainer and editor: the base is replaced only after a yes to the question the dialog asks. The
# editor's check whose box is closed with a click on OK over the board: the click reaches no
# square, and once the board changes only a new check enables saving again.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
read -r -a programs <<<"${REL_PROGRAMS:-trainer editor}"
s=60
button_y=672
red=255,0,0
problem=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Dialogs") # one key, Фf6-c3
save_title="Сохраните изображение в формате JPG"
declare -A save_image_x=([trainer]=470 [editor]=$((s + 625)))

# Opens the base of one problem in a fresh folder and waits until the window answers.
open_problem() {
    local program=$1 case=$2 exe_var=E2E_EXE_$1
    rel_case_dir "$case-$program"
    rel_settings "$s"
    printf '%s\n' "$problem" >base.pos
    cp base.pos before.pos
    rel_open "${!exe_var}" "$PWD/base.pos"
    window=$REL_WINDOW
    rel_label "Задача №  " "*  1" >/dev/null
}

picture_over_the_base() {
    local program=$1 window
    open_problem "$program" base_name
    e2e_click "$window" "${save_image_x[$program]}" "$button_y"
    e2e_save_file "$save_title" "$PWD/base.pos" no
    e2e_wait_window "$save_title" dialog >/dev/null
    e2e_cancel_dialog "$save_title"
    rel_expect_same base.pos before.pos "the base after no and cancel"
    rel_row "picture named as the base, no / $program" \
        "asked first; no: back in the dialog; cancel: base unchanged byte for byte" \
        "asked; back in the dialog; cancelled; base unchanged ($(rel_size base.pos) bytes)"

    e2e_click "$window" "${save_image_x[$program]}" "$button_y"
    e2e_save_file "$save_title" "$PWD/base.pos" yes
    local deadline=$((SECONDS + E2E_TIMEOUT)) format
    until format=$(identify -format '%m %wx%h' base.pos 2>/dev/null); do
        ((SECONDS < deadline)) || e2e_fail "the base was not replaced by the picture"
        _e2e_sleep 0.1
    done
    rel_close "$window"
    rel_row "picture named as the base, yes / $program" \
        "asked first; yes: the base replaced by the picture" \
        "asked; base.pos now $format; exit $E2E_STATUS"
}

# Prints the window's place on the screen and its size: X Y WIDTH HEIGHT.
geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '
        $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
        END { print x, y, w, h }'
}

# Prints how many pixels of the board differ from the picture FILE.
board_changes() {
    import -window "$window" -crop $((8 * s))x$((8 * s))+$s+$s +repage "$E2E_TMP/board.png"
    compare -metric AE "$1" "$E2E_TMP/board.png" null: 2>&1 || true
}

check_over_the_board() {
    local window box
    open_problem editor check_over_the_board
    e2e_click "$window" $((9 * s + 85)) 100 # the Black queen in the palette
    import -window "$window" -crop $((8 * s))x$((8 * s))+$s+$s +repage "$E2E_TMP/before.png"
    e2e_click "$window" $((s + 185)) "$button_y" # "Проверить"
    box=$(e2e_wait_window "Результат" dialog)
    # The box goes where its OK button (50, 28 from its lower right corner) lies over e4.
    local wx wy bx by bw bh ok_x ok_y e4=$((5 * s + s / 2))
    read -r wx wy _ _ < <(geometry "$window")
    read -r _ _ bw bh < <(geometry "$box")
    xdotool windowmove --sync "$box" $((wx + e4 - bw + 50)) $((wy + e4 - bh + 28))
    read -r bx by _ _ < <(geometry "$box")
    ok_x=$((bx + bw - 50 - wx)) ok_y=$((by + bh - 28 - wy))
    ((ok_x / s == 5 && ok_y / s == 5)) || e2e_fail "OK stands at ($ok_x, $ok_y), not over e4"
    e2e_screenshot box_over_the_board >/dev/null
    xdotool mousemove --window "$box" $((bw - 50)) $((bh - 28)) click 1
    e2e_wait_gone "$box"
    local deadline=$((SECONDS + E2E_TIMEOUT)) changed
    until changed=$(board_changes "$E2E_TMP/before.png") && [[ $changed == 0 ]]; do
        ((SECONDS < deadline)) || e2e_fail "the board changed: $changed pixels"
        _e2e_sleep 0.1
    done
    local save
    save=$(rel_button "Сохранить" enabled)
    rel_row "check, OK clicked over e4 / editor" \
        "box closed; board unchanged; «Сохранить» enabled" \
        "OK clicked at ($ok_x, $ok_y) of the window, on e4; board unchanged; «Сохранить» $save"

    e2e_click "$window" $((5 * s + s / 2)) $((5 * s + s / 2)) # a placement on e4
    e2e_expect_pixel "$window" $((5 * s)) $((5 * s)) "$red"
    changed=$(board_changes "$E2E_TMP/before.png")
    save=$(rel_button "Сохранить" disabled)
    rel_close "$window"
    rel_expect_same base.pos before.pos "the base"
    local seen="e4 framed, $changed board pixels changed; «Сохранить» $save"
    rel_row "placement after the check / editor" \
        "piece placed; «Сохранить» disabled until the next check; base unchanged" \
        "$seen; exit $E2E_STATUS; base unchanged"
}

for program in "${programs[@]}"; do
    picture_over_the_base "$program"
done
[[ " ${programs[*]} " == *" editor "* ]] && check_over_the_board
rel_pass
