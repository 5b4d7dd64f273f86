#!/bin/bash
# Square pictures as they may lie on a disk: no BMP/ folder, truncated BMP files, JPG files that
# are not JPEG, files of a few bytes whose headers declare gigabytes of pixels. A picture that
# cannot be read leaves its number as it was (at start: without a picture); the programs go on,
# and trainer still switches sets and exports the board.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
read -r -a programs <<<"${REL_PROGRAMS:-trainer editor generator}"
s=60

bmp_dark=181,136,99
bmp_light=240,217,181
jpg_light=238,238,210
jpg_dark=118,150,85
problem=$(e2e_problem_line "6k1/8/6K1/1r6/8/8/R7/8" "Pictures")

# Colours near the top left corner of a8 (light) and b8 (dark), both empty in the problem.
a8() { e2e_pixel "$1" $((s + 8)) $((s + 8)); }
b8() { e2e_pixel "$1" $((2 * s + 8)) $((s + 8)); }
background() { e2e_pixel "$1" 5 690; }

# Waits until square a8 shows the colour given ("background" for none).
expect_a8() {
    local window=$1 colour=$2
    [[ $colour == background ]] && colour=$(background "$window")
    e2e_expect_pixel "$window" $((s + 8)) $((s + 8)) "$colour"
}

# Peak memory of a program up to now, in MiB (its high-water mark of resident memory).
peak_mib() {
    awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$1/status"
}

# Processor time a program has taken up to now, in ms (user and system).
cpu_ms() {
    awk -v ticks="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) * 1000 / ticks }' "/proc/$1/stat"
}

# The most a program may take with no picture to decode: many times a normal start (about 30
# MiB; an instrumented build more), far below one decoded bomb (1.5 GiB and more).
max_peak_mib=400

# Writes a run-length coded BMP file declaring 20000 x 20000 pixels in 64 bytes, and a JPEG file
# of a few hundred bytes declaring 30000 x 30000: decoded, they would take gigabytes.
write_bombs() {
    local bmp=$1 jpg=$2
    /usr/bin/python3 - "$bmp" <<'PYTHON'
import struct, sys
data = b"\x00\x01"  # the end of the picture at once
offset = 14 + 40 + 8
header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, 20000, 20000, 1, 8, 1, len(data), 2835, 2835, 2, 0)
with open(sys.argv[1], "wb") as out:
    out.write(header + info + b"\x00\x00\x00\x00\xff\xff\xff\x00" + data)
PYTHON
    convert -size 16x16 xc:'#eeeed2' -strip -quality 90 JPEG:- | /usr/bin/python3 -c '
import sys
jpeg = bytearray(sys.stdin.buffer.read())
frame = jpeg.index(b"\xff\xc0")
jpeg[frame + 5:frame + 9] = (30000).to_bytes(2, "big") * 2
open(sys.argv[1], "wb").write(jpeg)' "$jpg"
}

# Writes the case's picture folders.
make_pictures() {
    case $1 in
    huge_headers)
        write_bombs bomb.bmp JPG/W.jpg
        local picture
        for picture in BMP/*.bmp; do
            cp bomb.bmp "$picture"
        done
        ;;
    missing_bmp) rm -rf BMP ;;
    truncated_bmp)
        head -c 54 "$REL_ASSETS/BMP/B.bmp" >BMP/B.bmp # the header only
        head -c $(($(rel_size "$REL_ASSETS/BMP/WKB.bmp") / 2)) "$REL_ASSETS/BMP/WKB.bmp" >BMP/WKB.bmp
        : >BMP/BKB.bmp
        ;;
    not_jpeg)
        convert -size 30x30 xc:'#102030' PNG:JPG/W.jpg
        echo "not a picture" >JPG/B.jpg
        head -c 100 "$REL_ASSETS/JPG/BKW.jpg" >JPG/BKW.jpg
        printf '\xFF\xD8\xFF\xE0 and then no JPEG at all' >JPG/WKB.jpg
        ;;
    esac
}

run_case() {
    local program=$1 case=$2 window exe_var=E2E_EXE_$1 seen started
    rel_case_dir "$case-$program"
    rel_settings "$s"
    # The generator would soon draw problems over the empty squares looked at; with its first
    # move made by a pawn and no White pawn, it accepts none.
    [[ $program == generator ]] && sed -i '14s/.*/пешка/' set_figure.txt
    printf '%s\n' "$problem" >base.pos
    cp base.pos before.pos
    make_pictures "$case"
    REL_ATSPI=0 rel_open "${!exe_var}" "$PWD/base.pos"
    window=$REL_WINDOW
    seen=
    case $case in
    huge_headers)
        expect_a8 "$window" background
        seen="no pictures: a8 bare; start to window in $(cpu_ms "$E2E_PID") ms of processor time"
        ;;
    missing_bmp)
        expect_a8 "$window" background
        seen="no pictures: a8 bare"
        ;;
    truncated_bmp)
        expect_a8 "$window" "$bmp_light"
        [[ $(b8 "$window") == "$(background "$window")" ]] ||
            e2e_fail "b8 shows $(b8 "$window"), not the bare background"
        seen="a8 shows its picture, b8 (header only) bare"
        ;;
    not_jpeg)
        expect_a8 "$window" "$bmp_light"
        seen="BMP pictures shown"
        ;;
    esac
    if [[ $program == trainer ]]; then
        started=$(cpu_ms "$E2E_PID")
        e2e_click "$window" 610 672 # "Вид": the JPG set
        case $case in
        missing_bmp | truncated_bmp)
            expect_a8 "$window" "$jpg_light"
            seen+="; Вид: JPG pictures"
            ;;
        huge_headers)
            # W.jpg, the bomb, is refused: a8 stays bare while b8 shows the JPG set.
            e2e_expect_pixel "$window" $((2 * s + 8)) $((s + 8)) "$jpg_dark"
            started=$(($(cpu_ms "$E2E_PID") - started))
            seen+="; Вид: JPG set shown after $started ms of processor time"
            [[ $(a8 "$window") == "$(background "$window")" ]] ||
                e2e_fail "a8 shows $(a8 "$window"), not the bare background"
            seen+=", a8 (the bomb) bare"
            ;;
        not_jpeg)
            # W.jpg is no JPEG: a8 keeps the BMP picture; b8 (B.jpg, text) likewise.
            expect_a8 "$window" "$bmp_light"
            [[ $(b8 "$window") == "$bmp_dark" ]] || e2e_fail "b8 shows $(b8 "$window")"
            seen+="; Вид: a8, b8 keep their BMP pictures"
            ;;
        esac
        e2e_click "$window" 610 672 # back to BMP: a number that fails keeps its JPG picture
        [[ $case == missing_bmp ]] && expect_a8 "$window" "$jpg_light"
        e2e_click "$window" 470 672 # "Сохранить изображение"
        e2e_save_file "Сохраните изображение в формате JPG" "board.jpg"
        e2e_wait_file Image/board.jpg
        e2e_expect_eq "$(identify -format '%m %wx%h' Image/board.jpg)" \
            "JPEG $((8 * s + 15))x$((8 * s + 20))" "the exported picture"
        seen+="; board exported"
    fi
    e2e_screenshot "$program-$case" "$window" >/dev/null
    local expected="no crash; unreadable pictures left out; exit 0"
    if [[ $case == huge_headers ]]; then
        local peak
        peak=$(peak_mib "$E2E_PID")
        ((peak <= max_peak_mib)) || e2e_fail "peak memory $peak MiB, more than $max_peak_mib MiB"
        seen+="; peak RSS $peak MiB"
        expected="refused from their headers, no picture; at once;"
        expected+=" peak RSS at most $max_peak_mib MiB; exit 0"
    fi
    rel_close "$window"
    [[ $program == generator ]] || rel_expect_same base.pos before.pos "the base"
    rel_row "pictures $case / $program" "$expected" "$seen; exit $E2E_STATUS"
}

for program in "${programs[@]}"; do
    run_case "$program" missing_bmp
    run_case "$program" truncated_bmp
    [[ $program == trainer ]] && run_case trainer not_jpeg
    run_case "$program" huge_headers
done
rel_pass
