#!/bin/bash
# Shows a position with the real pictures, frames a clicked square and exports the board as JPEG:
# the frame must be red on screen, the picture 8 x S + 15 by 8 x S + 20 at quality 70, and the
# White king must stand on e1 in it.
# shellcheck source=../../e2e/lib.sh
source "$E2E_LIB"
e2e_init
demo=${E2E_EXE_board_view_demo:?no path of the demo program}
cp -r "${E2E_ASSETS:?no assets folder}/BMP" .
mkdir Image

e2e_start "$demo"
window=$(e2e_wait_window "Доска")
s=50

# e1 is column 5, row 8: a dark square holding the White king.
e2e_click "$window" $((5 * s + 25)) $((8 * s + 25))
red=255,0,0
e2e_expect_pixel "$window" $((5 * s)) $((8 * s)) "$red"
e2e_expect_pixel "$window" $((5 * s + 1)) $((8 * s + 30)) "$red"
e2e_expect_pixel "$window" $((6 * s - 1)) $((9 * s - 1)) "$red"
shot=$(e2e_screenshot framed "$window")

e2e_click "$window" 360 672
e2e_save_file "Сохраните изображение в формате JPG" "доска"
e2e_wait_file "Image/доска"
e2e_expect_eq "$(identify -format '%m %wx%h %Q' Image/доска)" "JPEG 415x420 70" "the board picture"

# Checks that a square of the exported picture looks much more like one square picture than like
# another: the export starts at (S - 15, S), so square (column, row) lies at
# ((column - 1) x S + 15, (row - 1) x S). Three pixels at the edges are left out (the red frame).
looks_like() {
    local col=$1 row=$2 right=$3 wrong=$4
    local inner="$((s - 6))x$((s - 6))"
    convert Image/доска -crop "$inner+$(((col - 1) * s + 18))+$(((row - 1) * s + 3))" +repage square.png
    convert "BMP/$right.bmp" -resize "${s}x${s}" -crop "$inner+3+3" +repage right.png
    convert "BMP/$wrong.bmp" -resize "${s}x${s}" -crop "$inner+3+3" +repage wrong.png
    # compare exits with 1 when the pictures differ, which is expected here.
    local to_right to_wrong
    to_right=$(compare -metric RMSE square.png right.png null: 2>&1 | cut -d' ' -f1) || true
    to_wrong=$(compare -metric RMSE square.png wrong.png null: 2>&1 | cut -d' ' -f1) || true
    awk -v r="$to_right" -v w="$to_wrong" 'BEGIN { exit !(r < w / 3) }' ||
        e2e_fail "square $col,$row does not show $right (distance $to_right, to $wrong $to_wrong)"
}
looks_like 5 8 WKB B   # White king on e1
looks_like 5 1 BKW W   # Black king on e8
looks_like 3 8 B WKB   # c1 empty

e2e_close "$window"
e2e_expect_exit 0
echo "screenshot: $shot"
e2e_pass
