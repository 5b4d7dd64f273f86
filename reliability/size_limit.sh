#!/bin/bash
# The programs under a file size limit (prlimit --fsize): a write past it fails like any other
# failed write and ends no program. An append that would cross the limit leaves the base as it
# was (no cut line) and the generator counts the problem as not written; the editor's save and
# delete say that the write failed and leave the base, with no temporary copy beside it and no
# rollback file of a write in place. (REL_CASES may name some of the cases.)
source "${REL_LIB:?REL_LIB is not set}"
rel_init
cases=(generator_append editor_save_new editor_delete editor_delete_in_place)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"
command -v prlimit >/dev/null || e2e_skip "prlimit is not installed"
unset XDG_CACHE_HOME
s=60
y=672
lines=3000
valid=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "Valid")
write_failed="Ошибка записи файла базы!"

# A base of `lines` one-key problems in FILE, and before.pos its copy.
make_base() {
    local file=${1:-base.pos}
    awk -v line="$valid" -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) print line }' >"$file"
    cp "$file" before.pos
}

# Fails, naming how it ended, when the program started last no longer runs.
expect_running() {
    kill -0 "$E2E_PID" 2>/dev/null && return 0
    E2E_STATUS=0
    wait "$E2E_PID" || E2E_STATUS=$?
    local how="status $E2E_STATUS"
    ((E2E_STATUS <= 128)) || how="signal SIG$(kill -l $((E2E_STATUS - 128)))"
    e2e_fail "$E2E_PROGRAM ended by $how"
}

# Fails unless the base is byte for byte as before and no temporary copy of it is left in its
# folder.
expect_base_as_before() {
    local base=$1
    rel_expect_same "$base" before.pos "the base"
    local copies
    copies=$(find "$(dirname "$base")" -maxdepth 1 -name ".$(basename "$base").mate2-unsaved-*")
    [[ -z $copies ]] || e2e_fail "a temporary copy was left: $copies"
}

# Waits for the editor's message that the write failed, keeps a screenshot of it (NAME) and
# confirms it.
confirm_write_failed() {
    local name=$1 box
    box=$(e2e_wait_window "" dialog)
    e2e_screenshot "$name" "$box" >/dev/null
    e2e_confirm_message "" "$write_failed"
    expect_running
}

# The generator appends to a base of 3,000 lines with room for 100 bytes more: its first problem
# does not fit.
generator_append() {
    make_base
    rel_open "$E2E_EXE_generator" "$PWD/base.pos" prlimit --fsize=$(($(rel_size base.pos) + 100))
    local window=$REL_WINDOW total=
    local deadline=$((SECONDS + 4 * E2E_TIMEOUT))
    # Watched here rather than with rel_label, so that an end of the program shows at once.
    until [[ $total == *"(не записано: "* ]]; do
        expect_running
        ((SECONDS < deadline)) || e2e_fail "no problem counted as not written: '$total'"
        _e2e_sleep 0.2
        total=$(rel_texts | awk -F'\t' '$1 == "label" && $2 ~ /^Всего задач - / { print $2 }') ||
            total=
    done
    e2e_screenshot generator-not-written "$window" >/dev/null
    expect_base_as_before base.pos
    rel_close "$window"
    rel_row "generator, base of 3,000 lines, limit 100 bytes above its size" \
        "runs on; \"(не записано: N)\" after the count; base byte for byte as before (3000 lines)" \
        "'$total'; base unchanged, $(wc -l <base.pos) lines; exit $E2E_STATUS"
}

square() { echo $(($1 * s + s / 2)) $(($2 * s + s / 2)); }
palette() { echo $((9 * s + 35 * $1 + 15)) $((35 * $2 + 30)); } # column 1 White, 2 Black

# The editor saves a new problem (White king a6, White queen f6, Black king b8) after a check
# finds its key; the base has room for 100 bytes more.
editor_save_new() {
    make_base
    rel_open "$E2E_EXE_editor" "$PWD/base.pos" prlimit --fsize=$(($(rel_size base.pos) + 100))
    local window=$REL_WINDOW placement colour piece col row
    e2e_click "$window" $((s + 385)) "$y" # «Очистить»
    for placement in "1 1 1 3" "1 2 6 3" "2 1 2 1"; do
        read -r colour piece col row <<<"$placement"
        e2e_click "$window" $(palette "$colour" "$piece")
        e2e_click "$window" $(square "$col" "$row")
        e2e_expect_pixel "$window" $((col * s)) $((row * s)) 255,0,0
    done
    e2e_click "$window" $((s + 185)) "$y" # «Проверить»
    e2e_confirm_message "Результат" $'Позиция верна!\nМат:\nФf6-c3'
    e2e_click "$window" $((s + 285)) "$y" # «Сохранить»
    confirm_write_failed editor-save-failed
    local count
    count=$(rel_label "Всего задач - ")
    rel_close "$window"
    expect_base_as_before base.pos
    rel_row "editor saves a new problem, base of 3,000 lines, limit 100 bytes above its size" \
        "\"$write_failed\"; the editor runs on; base byte for byte as before" \
        "message shown; '$count'; base unchanged, no temporary copy; exit $E2E_STATUS"
}

# The editor deletes problem 1 with a limit below the base's size: the new base cannot be
# written. In a writable folder it would be a temporary copy renamed over the base.
editor_delete() {
    make_base
    local limit=$(($(rel_size base.pos) / 2))
    rel_open "$E2E_EXE_editor" "$PWD/base.pos" prlimit --fsize="$limit"
    local window=$REL_WINDOW
    e2e_click "$window" $((s + 765)) "$y" # «Удалить»
    confirm_write_failed editor-delete-failed
    rel_close "$window"
    expect_base_as_before base.pos
    rel_row "editor deletes problem 1 of 3,000, writable folder, limit half the base's size" \
        "\"$write_failed\"; base byte for byte as before; no .base.pos.mate2-unsaved-* left" \
        "message shown; base unchanged, no temporary copy; exit $E2E_STATUS"
}

# The same delete in a folder without write rights, where it would be written in place, by
# nobody (root passes every right).
editor_delete_in_place() {
    mkdir locked
    make_base locked/base.pos
    rel_give_to_nobody
    chmod 555 locked
    local limit=$(($(rel_size locked/base.pos) / 2)) rollbacks=$REL_NOBODY_HOME/.cache/mate2
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_editor" "$PWD/locked/base.pos" "${REL_NOBODY[@]}" prlimit --fsize="$limit"
    local window=$REL_WINDOW
    e2e_click "$window" $((s + 765)) "$y" # «Удалить»
    confirm_write_failed editor-delete-in-place-failed
    rel_close "$window"
    E2E_AS=()
    expect_base_as_before locked/base.pos
    local left
    left=$(find "$rollbacks" -name '*.rollback' 2>/dev/null)
    [[ -z $left ]] || e2e_fail "a rollback file was left: $left"
    chmod 755 locked
    rel_row "nobody's editor deletes problem 1 of 3,000 in a folder without write rights, limit half the base's size" \
        "\"$write_failed\"; base byte for byte as before; no rollback file in ~/.cache/mate2" \
        "message shown; base unchanged; no rollback file; exit $E2E_STATUS"
}

if [[ " ${cases[*]} " == *" editor_delete_in_place "* ]]; then
    rel_nobody_init "$E2E_EXE_editor"
fi
for case in "${cases[@]}"; do
    rel_case_dir "$case"
    rel_settings "$s"
    started=$SECONDS
    "$case"
    _e2e_log "$case: $((SECONDS - started)) s"
done
rel_pass
