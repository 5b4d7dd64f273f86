#!/bin/bash
# number.txt as people leave it: missing, without a comma, with a line end, a negative number,
# a number beyond the base, a base whose path holds commas, without write rights, a FIFO. trainer starts on the right problem (or says that all are
# solved), and a solved problem leaves "path,number" with no line end; nothing else writes it.
source "${REL_LIB:?REL_LIB is not set}"
rel_init
trainer=${E2E_EXE_trainer:?no path of the trainer}
s=60
red=255,0,0

first=$(e2e_problem_line "6k1/8/6K1/1r6/8/8/R7/8" "First")    # 1.Ra8+ Rb8 2.Rxb8#
second=$(e2e_problem_line "1k6/7R/1K6/3r4/8/8/8/8" "Second") # 1.Rh8+ Rd8 2.Rxd8#
third=$(e2e_problem_line "8/5K1k/8/6r1/8/8/5R2/8" "Third")

# Window coordinates of a square's top left corner, where its frame shows, from its name.
corner() {
    local file=${1:0:1} rank=${1:1:1}
    echo $((($(printf '%d' "'$file") - 96) * s)) $(((9 - rank) * s))
}

# Clicks a square in its middle and waits for its frame: the click has then been handled,
# the pause and Black's answer included, so the pointer may move on.
click_square() {
    local window=$1 x y
    read -r x y < <(corner "$2")
    e2e_click "$window" $((x + s / 2)) $((y + s / 2))
    [[ ${3:-} == mates ]] || e2e_expect_pixel "$window" "$x" "$y" "$red"
}

# Plays the solution of problem 1 or 2: key, Black's answer, mate, and the verdict.
solve() {
    local window=$1 problem=$2
    if [[ $problem == 1 ]]; then
        click_square "$window" a2
        click_square "$window" a8
        click_square "$window" a8
        click_square "$window" b8 mates
    else
        click_square "$window" h7
        click_square "$window" h8
        click_square "$window" h8
        click_square "$window" d8 mates
    fi
    e2e_confirm_message "" "Правильно!"
}

# case name, content of number.txt ("-" none; BASE stands for the base's path), the problem the
# trainer starts on (0: none, all solved), and the base's file name.
cases=(
    "missing|-|1|base.pos"
    "no_comma|just some text|1|base.pos"
    "line_end_after|BASE,1\n|2|base.pos"
    "negative|BASE,-5|1|base.pos"
    "beyond_the_base|BASE,99|0|base.pos"
    "commas_in_path|BASE,1|2|a,b, c/задачи, 2,1.pos"
)

# number.txt that cannot be written: without write rights (the trainer runs as nobody, root
# passes every right), or a FIFO (also read as a missing file). The problem is solved, nothing is
# said, the file stays as it was and the trainer goes on to the next problem.
unwritable_number() {
    local name=$1 window shown
    rel_case_dir "$name"
    rel_settings "$s"
    local base=$PWD/base.pos
    printf '%s\n' "$first" "$second" "$third" >"$base"
    local -a wrapper=()
    if [[ $name == protected ]]; then
        printf '%s' "$base,0" >number.txt
        cp number.txt before.txt
        rel_nobody_init "$trainer"
        rel_give_to_nobody
        chmod 444 number.txt
        wrapper=("${REL_NOBODY[@]}")
        E2E_AS=("${REL_NOBODY[@]}")
    else
        mkfifo number.txt
    fi
    rel_start "${wrapper[@]}" ${wrapper:+--} "$trainer"
    e2e_pick_file "${REL_BASE_DIALOG[trainer]}" "$base"
    window=$(rel_wait_window "$REL_TITLE")
    shown=$(rel_label "Задача №  " "*  1")
    solve "$window" 1
    rel_label "Задача №  " "*  2" >/dev/null
    rel_close "$window"
    if [[ $name == protected ]]; then
        rel_expect_same number.txt before.txt number.txt
    else
        [[ -p number.txt ]] || e2e_fail "$name: the FIFO was replaced"
    fi
    E2E_AS=()
    rel_row "number.txt $name" \
        "starts at problem 1; solved without a word; number.txt as it was; goes on to problem 2" \
        "started at ${shown#Задача №  }; \"Правильно!\", then problem 2; number.txt unchanged; exit $E2E_STATUS"
}

# REL_CASES may name some of the cases.
wanted() {
    [[ -z ${REL_CASES:-} || " $REL_CASES " == *" $1 "* ]]
}

for name in protected fifo; do
    if wanted "$name"; then
        unwritable_number "$name"
    fi
done

for row in "${cases[@]}"; do
    IFS='|' read -r name stored start file <<<"$row"
    wanted "$name" || continue
    rel_case_dir "$name"
    rel_settings "$s"
    mkdir -p "$(dirname "$file")"
    base="$PWD/$file"
    printf '%s\n' "$first" "$second" "$third" >"$base"
    if [[ $stored != - ]]; then
        content=${stored//BASE/$base}
        printf "%b" "$content" >number.txt
        cp number.txt before.txt
    fi

    e2e_start "$trainer"
    e2e_pick_file "${REL_BASE_DIALOG[trainer]}" "$base"
    if [[ $start == 0 ]]; then
        e2e_confirm_message "Завершение" "Все задачи решены !"
        e2e_expect_exit 0
        rel_expect_same number.txt before.txt number.txt
        rel_row "number.txt $name" "\"Все задачи решены !\" at once; number.txt unchanged" \
            "end message; exit $E2E_STATUS; number.txt unchanged"
        continue
    fi
    window=$(rel_wait_window "$REL_TITLE")
    shown=$(rel_label "Задача №  " "*  $start")
    if [[ $stored == - ]]; then
        [[ -f number.txt && ! -s number.txt ]] || e2e_fail "$name: number.txt was not created empty"
    else
        rel_expect_same number.txt before.txt number.txt
    fi
    solve "$window" "$start"
    rel_label "Задача №  " "*  $((start + 1))" >/dev/null
    e2e_expect_eq "$(cat number.txt)" "$base,$start" "$name: number.txt"
    rel_close "$window"
    rel_row "number.txt $name" "starts at problem $start; after solving it: \"path,$start\"" \
        "started at ${shown#Задача №  }; number.txt '$(cat number.txt)'; exit $E2E_STATUS"
done
rel_pass
