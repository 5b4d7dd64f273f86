#!/bin/bash
# Drives the demo program end to end: the file-open dialog, clicks on a picture and its red
# frame, typing, a message box, a JPEG export through the file-save dialog, a close request;
# then a start whose dialog is cancelled.
# shellcheck source=lib.sh
source "$E2E_LIB"
e2e_init
demo=${E2E_EXE_e2e_demo:?no path of the demo program}
blue=48,96,192
red=255,0,0

convert -size 60x60 xc:'#3060c0' BMP3:square.bmp
echo "problem" >base.pos
mkdir Image

e2e_start "$demo"
e2e_pick_file "Выберите файл" "$PWD/base.pos"
window=$(e2e_wait_window "Демонстрация")
e2e_screenshot started "$window" >/dev/null

e2e_expect_pixel "$window" 75 75 "$blue"
e2e_click "$window" 75 75
e2e_expect_pixel "$window" 50 50 "$red"
e2e_expect_pixel "$window" 51 98 "$red"
e2e_expect_pixel "$window" 52 52 "$blue"
e2e_screenshot framed "$window" >/dev/null
e2e_click "$window" 75 75 3
e2e_expect_pixel "$window" 50 50 "$blue"
e2e_double_click "$window" 80 80

e2e_type "$window" 210 62 "Кр e1"
e2e_click "$window" 200 112
e2e_confirm_message "Текст" "Кр e1"

e2e_click "$window" 200 152
e2e_save_file "Сохраните изображение" "доска.jpg"
e2e_wait_file "Image/доска.jpg"
e2e_expect_eq "$(identify -format '%wx%h %Q' Image/доска.jpg)" "50x50 70" "the saved picture"

e2e_close "$window"
e2e_expect_exit 0

log=$(e2e_output)
for line in "file $PWD/base.pos" \
    "control 1 type 0 at 75,75" \
    "control 1 type 1 at 75,75" \
    "control 1 type 0 at 80,80"$'\n'"control 1 type 2 at 80,80" \
    "control 3 type 4 at 210,62" \
    "control 4 type 0 at 200,112" \
    "control 5 type 0 at 200,152" \
    "saved yes $PWD/Image/доска.jpg" \
    "close 0"; do
    [[ $log == *"$line"* ]] || e2e_fail "the demo did not report '$line'; it wrote: $log"
done
[[ $log != *"control 2 "* ]] || e2e_fail "the label reported an event"

# Cancelled at start: a message box, then the end.
e2e_start "$demo"
e2e_cancel_dialog "Выберите файл"
e2e_confirm_message "Выход" "Файл не выбран!?"
e2e_expect_exit 0
e2e_expect_no_window "Демонстрация"
e2e_pass
