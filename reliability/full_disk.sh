#!/bin/bash
# A full disk (a small tmpfs, filled up) during an editor save, generator appends, a gen_tuner
# save (also one written in place), a board picture export and a trainer progress write. The old files survive whole, the
# program says so where the user must act (the generator by "(не записано: N)" after its
# count), nothing half-written is left, and once there is room again the same action succeeds.
# Mounting needs root; the script runs in a mount namespace of its own, so its mounts vanish
# with it whatever happens.
if [[ -z ${REL_MOUNT_NAMESPACE:-} ]] && unshare --mount --propagation private true 2>/dev/null; then
    export REL_MOUNT_NAMESPACE=1
    exec unshare --mount --propagation private bash "$0" "$@"
fi
source "${REL_LIB:?REL_LIB is not set}"
rel_init
s=60
valid=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Valid")
valid_key=$'Позиция верна!\nМат:\nФf6-c3'
second=$(e2e_problem_line "4k3/8/4K3/8/8/8/8/R7" "Second")
first=$(e2e_problem_line "6k1/8/6K1/1r6/8/8/R7/8" "First") # 1.Ra8+ Rb8 2.Rxb8#
red=255,0,0
mounts=()

# Makes a fresh tmpfs of SIZE the current folder, with the square pictures and the settings.
disk_case() {
    local name=$1 size=$2
    cd "$E2E_WORK" || exit 1
    mkdir -p "$name"
    if ! mount -t tmpfs -o "size=$size" tmpfs "$name" 2>"$E2E_TMP/mount.err"; then
        e2e_skip "cannot mount a tmpfs ($(cat "$E2E_TMP/mount.err")); run as root"
    fi
    mounts+=("$E2E_WORK/$name")
    cd "$name" || exit 1
    cp -r "$REL_ASSETS/BMP" "$REL_ASSETS/JPG" .
    mkdir Image
    rel_settings "$s"
}

# Fills the disk to the last block.
fill_disk() {
    dd if=/dev/zero of=filler bs=4096 2>/dev/null || true
    dd if=/dev/zero of=filler2 bs=1 2>/dev/null || true
    local free
    free=$(df --output=avail -B1 . | tail -n 1)
    ((free < 4096)) || e2e_fail "the disk still has $free bytes free"
}

free_disk() {
    rm -f filler filler2
}

# Fails when a temporary copy of a replaced file was left behind.
expect_no_leftovers() {
    local left
    left=$(find . -maxdepth 2 -name '.*.mate2-unsaved-??????' -print)
    [[ -z $left ]] || e2e_fail "left behind: $left"
}

unmount_all() {
    cd "$E2E_WORK" || return
    local mount
    for mount in "${mounts[@]}"; do
        umount -l "$mount" 2>/dev/null || true
    done
}

editor_save() {
    disk_case editor 2m
    printf '%s\n' "$valid" "$second" >base.pos
    cp base.pos before.pos
    rel_open "$E2E_EXE_editor" "$PWD/base.pos"
    local window=$REL_WINDOW
    fill_disk
    rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "Saved"
    e2e_click "$window" $((s + 185)) 672 # "Проверить"
    e2e_confirm_message "Результат" "$valid_key"
    e2e_click "$window" $((s + 285)) 672 # "Сохранить"
    e2e_confirm_message "" "Ошибка записи файла базы!"
    rel_expect_same base.pos before.pos "the base after the failed save"
    expect_no_leftovers
    # The change is still there: with room again, the same button saves it.
    free_disk
    e2e_click "$window" $((s + 285)) 672
    e2e_confirm_message "" "Задача сохранена!"
    e2e_expect_eq "$(cat base.pos)" \
        "$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Saved")"$'\n'"$second" "the base saved later"
    rel_close "$window"
    rel_row "full disk: editor save" \
        "\"Ошибка записи файла базы!\"; old base whole; saved once there is room" \
        "message shown; base unchanged, no temporary file; second save written; exit $E2E_STATUS"
}

generator_append() {
    disk_case generator 2m
    printf '%s\n' "$valid" "$second" >base.pos
    cp base.pos before.pos
    fill_disk
    # The lines fill the base's last block, then an append runs out of room part way.
    rel_open "$E2E_EXE_generator" "$PWD/base.pos"
    local window=$REL_WINDOW total pending lines
    pending=$(rel_label "Всего задач - " "*\\(не записано: *\\)")
    lines=$(wc -l <base.pos)
    cmp -s -n "$(rel_size before.pos)" base.pos before.pos || e2e_fail "the old lines changed"
    awk 'length($0) != 343 { exit 1 }' base.pos || e2e_fail "a cut line in the base"
    [[ $(tail -c 1 base.pos | od -An -tx1) == *0a* ]] || e2e_fail "the base ends in a cut line"
    free_disk
    total=$(rel_label "Всего задач - " "Всего задач - [0-9]*[0-9]")
    rel_close "$window"
    # Everything counted reached the file: the lines once pending, and any found since.
    (($(wc -l <base.pos) >= ${total#Всего задач - })) ||
        e2e_fail "$(wc -l <base.pos) lines in the base, '$total' counted"
    awk 'length($0) != 343 { exit 1 }' base.pos || e2e_fail "a cut line in the base"
    "$E2E_EXE_generator_check_base" base.pos 3 >check.txt ||
        e2e_fail "appended problems refused: $(cat check.txt)"
    rel_row "full disk: generator appends" \
        "\"(не записано: N)\" after the count; no cut line; pending lines written once there is room" \
        "'$pending' with $lines whole lines in the base; later '$total', all in the file; exit $E2E_STATUS"
}

tuner_save() {
    disk_case gen_tuner 1m
    cp set_figure.txt before.txt
    rel_start "$E2E_EXE_gen_tuner"
    local window
    window=$(rel_wait_window "Настройка генератора задач")
    e2e_wait_hover "$window" 125 495 45 485 700 550 # the save button answers
    fill_disk
    e2e_click "$window" $((170 + 42)) $((20 + 6)) # white pawns 0 -> 1
    e2e_click "$window" 125 495
    e2e_confirm_message "" "Ошибка записи файла настроек!"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "gen_tuner ended after the failed save"
    rel_expect_same set_figure.txt before.txt "set_figure.txt after the failed save"
    expect_no_leftovers
    free_disk
    e2e_click "$window" 125 495
    e2e_expect_exit 0
    e2e_expect_eq "$(head -n 1 set_figure.txt)" 1 "line 1 saved later"
    rel_row "full disk: gen_tuner save" \
        "\"Ошибка записи файла настроек!\"; old file whole; dialog stays; saved once there is room" \
        "message shown; file unchanged, no temporary file; second save written, exit $E2E_STATUS"
}

# In a folder where no temporary copy can be made, a file is written in place (gen_tuner runs as
# nobody: root passes every right). Its room is reserved before a byte changes, so a full disk
# leaves the old file as it was.
tuner_save_in_place() {
    disk_case gen_tuner-in-place 1m
    mkdir locked
    : >locked/set_figure.txt # empty: the saved lines need room the disk no longer has
    cp -r BMP JPG locked/
    rel_nobody_init "$E2E_EXE_gen_tuner"
    chown -R nobody:nogroup locked
    chmod 555 locked
    cd locked || e2e_fail "no folder"
    E2E_AS=("${REL_NOBODY[@]}")
    rel_start "${REL_NOBODY[@]}" -- "$E2E_EXE_gen_tuner"
    local window
    window=$(rel_wait_window "Настройка генератора задач")
    e2e_wait_hover "$window" 125 495 45 485 700 550 # the save button answers
    (cd .. && fill_disk)
    e2e_click "$window" 125 495
    e2e_confirm_message "" "Ошибка записи файла настроек!"
    [[ ! -s set_figure.txt ]] || e2e_fail "set_figure.txt changed on the full disk"
    (cd .. && free_disk)
    e2e_click "$window" 125 495
    e2e_expect_exit 0
    e2e_expect_eq "$(wc -l <set_figure.txt)" 16 "the lines saved in place once there was room"
    expect_no_leftovers
    E2E_AS=()
    cd .. && chmod 755 locked
    rel_row "full disk: gen_tuner save in place (folder without write rights, as nobody)" \
        "\"Ошибка записи файла настроек!\"; old file untouched; saved in place once there is room" \
        "message shown; file still empty; second save wrote 16 lines in place; exit $E2E_STATUS"
}

trainer_export_and_progress() {
    disk_case trainer 2m
    printf '%s\n' "$first" "$second" >base.pos
    printf '/elsewhere/other.pos,5' >number.txt
    convert -size 20x20 xc:'#123456' -quality 90 Image/board.jpg
    cp Image/board.jpg old.jpg
    cp number.txt before.txt
    rel_open "$E2E_EXE_trainer" "$PWD/base.pos"
    local window=$REL_WINDOW
    fill_disk
    e2e_click "$window" 470 672 # "Сохранить изображение"
    e2e_save_file "Сохраните изображение в формате JPG" "board.jpg" yes
    e2e_confirm_message "" "Не удалось сохранить изображение!"
    rel_expect_same Image/board.jpg old.jpg "the old picture"
    expect_no_leftovers
    # Solving writes number.txt; without room the old one stays, without a word.
    local square
    for square in "1 7" "1 1" "1 1" "2 1"; do
        read -r col row <<<"$square"
        e2e_click "$window" $((col * s + s / 2)) $((row * s + s / 2))
        [[ $square == "2 1" ]] || e2e_expect_pixel "$window" $((col * s)) $((row * s)) "$red"
    done
    e2e_confirm_message "" "Правильно!"
    rel_label "Задача №  " "*  2" >/dev/null
    rel_expect_same number.txt before.txt "number.txt after the failed write"
    expect_no_leftovers
    free_disk
    e2e_click "$window" 470 672
    e2e_save_file "Сохраните изображение в формате JPG" "board.jpg" yes
    e2e_wait_file Image/board.jpg
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [[ $(identify -format '%wx%h' Image/board.jpg 2>/dev/null) == "$((8 * s + 15))x$((8 * s + 20))" ]]; do
        ((SECONDS < deadline)) || e2e_fail "the picture was not exported once there was room"
        _e2e_sleep 0.1
    done
    rel_close "$window"
    rel_row "full disk: trainer picture export" \
        "\"Не удалось сохранить изображение!\"; old picture whole; exported once there is room" \
        "message shown; old picture unchanged, no temporary file; second export written; exit $E2E_STATUS"
    rel_row "full disk: trainer number.txt" "old number.txt kept (silently)" \
        "problem solved; number.txt still '$(cat number.txt)'"
}

trap 'unmount_all; _e2e_cleanup' EXIT
editor_save
generator_append
tuner_save
tuner_save_in_place
trainer_export_and_progress
rel_pass
