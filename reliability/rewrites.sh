#!/bin/bash
# Bases that another program wrote over in place (`cat new.pos > base.pos`: the same file, its
# lines moved) while a program shows one of their problems, and the user's own files beside a
# base. The editor saves and deletes the problem it shows wherever it now is, and deletes
# nothing (saying nothing) when no line holds it any more; two editors as nobody in a folder
# without write rights delete one after the other; the trainer reads the base again before its
# next problem; a save removes only the program's own stale copies. (REL_CASES may name some of
# the cases.)
source "${REL_LIB:?REL_LIB is not set}"
rel_init
cases=(save_after_shift delete_after_shift delete_of_a_gone_problem
    two_editors_in_protected_folder trainer_after_crlf_made_lf user_files_beside_base)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"
# Rollback files go to the cache folder of the home each program is given.
unset XDG_CACHE_HOME
s=60
y=672
valid_key=$'Позиция верна!\nМат:\nФf6-c3'

# The editor's controls at square size 60.
number_x=$((s + 25))
open_x=$((s + 95))
check_x=$((s + 185))
save_x=$((s + 285))
delete_x=$((s + 765))

# All ten share the one position the editor checks with one key: only the author tells the
# lines apart, so a problem found by its board alone, or by its old line number, is the wrong
# one.
problem() { e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "$1"; }
problems() {
    local author
    for author in "$@"; do problem "$author"; done
}

# Fails unless the base holds exactly the problems of these authors, in this order; says whose
# it holds.
expect_authors() {
    local base=$1
    shift
    cmp -s "$base" <(problems "$@") ||
        e2e_fail "the base holds $(cut -c 321-340 "$base" | tr -d ' \r' | paste -sd ,), not $(IFS=,; echo "$*")"
}

# Another program writes the base over in place with what COMMAND... prints.
rewrite_base() {
    local base=$1
    shift
    "$@" >rewritten.tmp
    cat rewritten.tmp >"$base"
    rm rewritten.tmp
}

# Brings the editor's window to the top of those lying on one another, for the program PID.
use() {
    xdotool windowraise "$1"
    _e2e_sleep 0.2
    E2E_PID=$2
}

# Shows problem N in the editor's window, by its number.
open_number() {
    local window=$1 n=$2
    rel_replace_text "$window" "$number_x" "$y" "$n"
    e2e_click "$window" "$open_x" "$y"
    rel_label "Задача №  " "*  $n" >/dev/null
}

# Sets the author, checks (one key) and presses «Сохранить».
save_as() {
    local window=$1 author=$2
    rel_replace_text "$window" $((s + 250)) $((s / 2 + 12)) "$author"
    e2e_click "$window" "$check_x" "$y"
    e2e_confirm_message "Результат" "$valid_key"
    e2e_click "$window" "$save_x" "$y"
}

# Fails when the program started last shows a message box, now or within SECONDS.
expect_no_message() {
    local deadline=$(($(_e2e_now_ms) + ${1:-0} * 1000)) window
    while true; do
        for window in $(xdotool search --all --onlyvisible --pid "$E2E_PID" 2>/dev/null || true); do
            if [[ $(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null || true) == *DIALOG* ]]; then
                e2e_fail "a message box says '$(e2e_message_text || true)'"
            fi
        done
        _e2e_before "$deadline" || return 0
        _e2e_sleep 0.1
    done
}

# After a deletion the editor's window starts anew: waits until the old WINDOW is gone and
# prints the new one. No message box may come meanwhile unless it was confirmed before.
new_window() {
    local window=$1 deadline=$(($(_e2e_now_ms) + E2E_TIMEOUT * 1000))
    while [[ $(xwininfo -id "$window" 2>/dev/null || true) == *IsViewable* ]]; do
        expect_no_message
        _e2e_before "$deadline" || e2e_fail "the window did not start anew"
        _e2e_sleep 0.05
    done
    rel_wait_window "$REL_TITLE"
}

# The base of P1..P10 and the editor on it, showing P5 (sets `window`).
editor_on_p5() {
    problems P{1..10} >base.pos
    rel_open "$E2E_EXE_editor" "$PWD/base.pos"
    window=$REL_WINDOW
    open_number "$window" 5
}

save_after_shift() {
    editor_on_p5
    rewrite_base base.pos sed 1d base.pos
    save_as "$window" Saved5
    e2e_confirm_message "" "Задача сохранена!"
    local count
    count=$(rel_label "Всего задач - " "Всего задач - 9")
    rel_close "$window"
    expect_authors base.pos P2 P3 P4 Saved5 P6 P7 P8 P9 P10
    rel_row "editor shows P5 of P1..P10; base rewritten in place without line 1; save" \
        "line 4 (P5) replaced, P6 and the rest untouched; \"Задача сохранена!\"; count 9" \
        "file P2,P3,P4,Saved5,P6..P10; \"Задача сохранена!\"; \"$count\"; exit $E2E_STATUS"
}

delete_after_shift() {
    editor_on_p5
    rewrite_base base.pos sed 1d base.pos
    e2e_click "$window" "$delete_x" "$y"
    e2e_confirm_message "" "Задача 5 удалена!"
    window=$(new_window "$window")
    local count
    count=$(rel_label "Всего задач - " "Всего задач - 8")
    rel_close "$window"
    expect_authors base.pos P2 P3 P4 P6 P7 P8 P9 P10
    rel_row "editor shows P5 of P1..P10; base rewritten in place without line 1; delete" \
        "P5 (now line 4) removed, P6 kept; \"Задача 5 удалена!\"; count 8" \
        "file P2,P3,P4,P6..P10; \"Задача 5 удалена!\"; \"$count\"; exit $E2E_STATUS"
}

delete_of_a_gone_problem() {
    editor_on_p5
    rewrite_base base.pos head -n 3 base.pos
    e2e_click "$window" "$delete_x" "$y"
    window=$(new_window "$window")
    local count number
    count=$(rel_label "Всего задач - " "Всего задач - 3")
    number=$(rel_label "Задача №  " "*  1")
    expect_no_message 2
    e2e_screenshot editor-after-gone-problem "$window" >/dev/null
    rel_close "$window"
    expect_authors base.pos P1 P2 P3
    rel_row "editor shows P5 of P1..P10; base rewritten in place as its first 3 lines; delete" \
        "nothing removed, no message; the window starts anew on the 3 problems, problem 1" \
        "file P1,P2,P3 as rewritten; no message within 2 s; \"$count\", \"$number\"; exit $E2E_STATUS"
}

# Two editors of nobody's on one base in a folder where no file can be made: every write is in
# place, with its rollback file in nobody's cache folder, gone once the write is done.
two_editors_in_protected_folder() {
    mkdir locked
    problems P{1..10} >locked/base.pos
    local inode a_window a_pid b_window count
    inode=$(stat -c %i locked/base.pos)
    rel_give_to_nobody
    chmod 555 locked
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_editor" "$PWD/locked/base.pos" "${REL_NOBODY[@]}"
    a_window=$REL_WINDOW a_pid=$E2E_PID
    open_number "$a_window" 5
    rel_open "$E2E_EXE_editor" "$PWD/locked/base.pos" "${REL_NOBODY[@]}"
    b_window=$REL_WINDOW
    e2e_click "$b_window" "$delete_x" "$y"
    e2e_confirm_message "" "Задача 1 удалена!"
    [[ $(stat -c %i locked/base.pos) == "$inode" ]] || e2e_fail "B's delete was not written in place"
    b_window=$(new_window "$b_window")
    rel_close "$b_window"
    use "$a_window" "$a_pid"
    e2e_click "$a_window" "$delete_x" "$y"
    e2e_confirm_message "" "Задача 5 удалена!"
    a_window=$(new_window "$a_window")
    count=$(rel_label "Всего задач - " "Всего задач - 8")
    rel_close "$a_window"
    expect_authors locked/base.pos P2 P3 P4 P6 P7 P8 P9 P10
    [[ $(stat -c %i locked/base.pos) == "$inode" ]] || e2e_fail "A's delete was not written in place"
    # Nobody's home when we are root, else our own.
    local cache=$HOME/.cache/mate2
    [[ ${#REL_NOBODY[@]} == 0 ]] || cache=$E2E_TMP/nobody/.cache/mate2
    [[ -d $cache ]] || e2e_fail "no rollback folder at $cache: the writes kept none"
    [[ -z $(ls -A "$cache") ]] || e2e_fail "rollback files left: $(ls -A "$cache")"
    chmod 755 locked
    rel_row "two editors as nobody, base in a folder without write rights (chmod 555): A shows P5, B deletes problem 1, A deletes" \
        "both written in place; P5 removed, P6 kept; \"Задача 1 удалена!\", \"Задача 5 удалена!\"; no rollback file left" \
        "file P2,P3,P4,P6..P10, same inode; both messages; A's \"$count\"; nobody's cache folder empty; exit 0 both"
}

trainer_after_crlf_made_lf() {
    printf '%s\r\n' "$(e2e_problem_line "6k1/8/6K1/1r6/8/8/R7/8" P1)" \
        "$(e2e_problem_line "1k6/7R/1K6/3r4/8/8/8/8" P2)" \
        "$(e2e_problem_line "8/5K1k/8/6r1/8/8/5R2/8" P3)" >base.pos
    rel_open "$E2E_EXE_trainer" "$PWD/base.pos"
    window=$REL_WINDOW
    rel_label "Автор - " "Автор - P1 *" >/dev/null
    rewrite_base base.pos sed 's/\r$//' base.pos
    e2e_click "$window" 320 "$y" # "Следующая"
    rel_label "Задача №  " "*  2" >/dev/null
    local author count
    author=$(rel_label "Автор - " "Автор - P2*")
    e2e_expect_eq "$author" "Автор - $(printf '%-20s' P2)" "the author shown"
    count=$(rel_label "Всего задач - ")
    e2e_expect_eq "$count" "Всего задач - 3" "the count"
    e2e_screenshot trainer-after-rewrite "$window" >/dev/null
    expect_no_message
    rel_close "$window"
    rel_expect_same base.pos <(e2e_problem_line "6k1/8/6K1/1r6/8/8/R7/8" P1
        e2e_problem_line "1k6/7R/1K6/3r4/8/8/8/8" P2
        e2e_problem_line "8/5K1k/8/6r1/8/8/5R2/8" P3) "the base"
    rel_row "trainer shows problem 1 of a CR LF base of 3; base rewritten in place with LF; next" \
        "problem 2 with its author; count 3; no message; base left as rewritten" \
        "\"Задача №  2\", \"Автор - P2\" and 18 spaces, \"$count\"; no message; file the LF lines; exit $E2E_STATUS"
}

# Files of the user's own beside the base, named like a temporary copy but not one, and one
# real copy that a killed save left.
user_files_beside_base() {
    problems P1 P2 >base.pos
    printf 'old base\n' >.base.pos.backup
    problems P0 >.base.pos.before
    printf 'notes' >.base.pos.abc123
    head -c 500 base.pos >.base.pos.mate2-unsaved-Ab12Cd
    mkdir kept
    cp -p .base.pos.backup .base.pos.before .base.pos.abc123 kept/
    rel_open "$E2E_EXE_editor" "$PWD/base.pos"
    window=$REL_WINDOW
    save_as "$window" Saved1
    e2e_confirm_message "" "Задача сохранена!"
    rel_close "$window"
    expect_authors base.pos Saved1 P2
    local name
    for name in .base.pos.backup .base.pos.before .base.pos.abc123; do
        [[ -f $name ]] || e2e_fail "the user's $name was removed"
        rel_expect_same "$name" "kept/$name" "the user's $name"
    done
    [[ ! -e .base.pos.mate2-unsaved-Ab12Cd ]] || e2e_fail "the stale copy was left"
    local left
    left=$(find . -maxdepth 1 -name '.*' ! -name . | sort | tr '\n' ' ')
    e2e_expect_eq "$left" "./.base.pos.abc123 ./.base.pos.backup ./.base.pos.before " \
        "the hidden files beside the base"
    rel_row "editor saves problem 1 beside .base.pos.backup, .before, .abc123 and a stale .base.pos.mate2-unsaved-Ab12Cd" \
        "the user's three files kept byte for byte; the stale copy removed; \"Задача сохранена!\"" \
        "base Saved1,P2; the three kept as they were; stale copy gone, no other copy; \"Задача сохранена!\"; exit $E2E_STATUS"
}

for case in "${cases[@]}"; do
    rel_case_dir "$case"
    rel_settings "$s"
    if [[ $case == *_protected_* && -z ${REL_NOBODY+set} ]]; then
        rel_nobody_init "$E2E_EXE_editor"
    fi
    "$case"
    E2E_AS=()
    chmod -R u+w . 2>/dev/null || true
done
rel_pass
