#!/bin/bash
# Rollback files of writes in place, with the real programs as ordinary users (nobody, and a
# second user where we are root): a rollback file puts back only the write it belongs to, never
# a later write of the same user or another's, keeps lines that another user's generator
# appended after the cut; a file is on the disk before its rollback file goes, and a new cache
# folder in its parent before a rollback file is made in it; without locks nothing is written in
# place or put back; a running trainer shows no cut base; a delete in place of a large base
# takes memory for buffers only. The writes are killed with strace on chosen system calls.
# (REL_CASES may name some of the cases.)
source "${REL_LIB:?REL_LIB is not set}"
rel_init
cases=(rewritten_after_a_killed_delete restored_by_hand_after_a_killed_save
    another_users_save_over_a_cut_base another_users_lines_after_a_cut
    trainer_next_after_a_killed_delete delete_in_place_memory editor_killed_in_its_last_flush
    first_write_in_place_of_a_user another_users_byte_in_the_last_line
    another_users_cut_of_the_end no_locks_in_place_refused no_locks_by_rename
    no_locks_pending_rollback_kept)
[[ -z ${REL_CASES:-} ]] || read -r -a cases <<<"$REL_CASES"
saver=${E2E_EXE_rel_editor_saver:?no path of rel_editor_saver}
appender=${E2E_EXE_rel_generator_appender:?no path of rel_generator_appender}
no_flock=${E2E_EXE_rel_no_flock:-}
unset XDG_CACHE_HOME
s=60
y=672
lines=6000

# Problem lines of one position with one key, told apart by their authors P1..PN.
numbered_base() {
    local count=$1 template
    template=$(e2e_problem_line "1k6/8/K4Q2/8/8/8/8/8" "@")
    awk -v cells="${template:0:320}" -v count="$count" -v pieces="${template:340}" \
        'BEGIN { for (i = 1; i <= count; i++) printf "%s%-20s%s\n", cells, "P" i, pieces }'
}

# The user B, another than nobody: a numeric one with a home of its own. Sets REL_OTHER and
# REL_OTHER_HOME; returns 1 unless we are root (only root acts as two users).
other_user() {
    [[ $(id -u) == 0 ]] || return 1
    REL_OTHER_HOME=$E2E_TMP/other
    mkdir -p "$REL_OTHER_HOME"
    chown 65533:65533 "$REL_OTHER_HOME"
    REL_OTHER=(setpriv --reuid=65533 --regid=65533 --clear-groups env HOME="$REL_OTHER_HOME")
}

# Makes locked/base.pos of LINES numbered problems, nobody's, in nobody's folder without write
# rights, and reference.pos its copy; sets `rollback`, its rollback file.
locked_base_dir() {
    mkdir locked
    numbered_base "$1" >reference.pos
    cp reference.pos locked/base.pos
    rel_give_to_nobody
    chmod 555 locked
    rollback=$(rollback_of locked/base.pos)
}

# The rollback file that nobody's programs keep for the base FILE, with the home HOME (default
# nobody's).
rollback_of() {
    echo "${2:-$REL_NOBODY_HOME}/.cache/mate2/$(stat -c '%d-%i' "$1").rollback"
}

# Runs the saver as the user of AS (an array's name) under strace until the system call CALL is
# entered for the N-th time on PATH, which kills it: kill_on AS CALL N PATH [SAVER ARGS...].
kill_on() {
    local -n as=$1
    local call=$2 n=$3 path=$4 status=0
    shift 4
    "${as[@]}" strace -f -qq -o /dev/null -P "$path" -e trace="$call" \
        -e inject="$call":signal=KILL:when="$n" "$saver" "$@" >saver.log \
        2>"$E2E_TMP/saver.err" || status=$?
    e2e_expect_eq "$status" 137 "the status of the saver killed on $call #$n"
}

# The editor's start-up as nobody (the saver's --open): the lock it takes judges the rollback
# file. Prints what the window showed.
open_as_nobody() {
    "${REL_NOBODY[@]}" "$saver" --open "$1" 2>"$E2E_TMP/open.err" ||
        e2e_fail "the editor's start-up failed on the base: $(cat "$E2E_TMP/open.err")"
}

# Runs the saver as the user of AS (an array's name) with SAVER ARGS..., and fails unless it ends
# well and writes a line that matches the regular expression WANTED: saver_as AS WANTED ARGS...
# Its output is left in saver.log.
saver_as() {
    local -n as=$1
    local wanted=$2
    shift 2
    "${as[@]}" "$saver" "$@" >saver.log 2>"$E2E_TMP/saver.err" ||
        e2e_fail "the saver failed: $(cat "$E2E_TMP/saver.err")"
    grep -qx "$wanted" saver.log || e2e_fail "the saver did not write '$wanted': $(cat saver.log)"
}

# The base reference.pos with line 1 saved by the editor with the author PREFIX + "r1", by rename
# in a folder of our own, written to FILE: what a save in place of the same line must leave.
saved_reference() {
    local file=$1 prefix=$2
    # shellcheck disable=SC2034 # used through a name reference
    local -a we=()
    mkdir free
    cp reference.pos free/base.pos
    saver_as we 'saved 1' --rounds 1 --author-prefix "$prefix" "$PWD/free/base.pos"
    mv free/base.pos "$file"
    rm -r free
}

# Fails unless FILE holds the bytes of REFERENCE; names what it holds otherwise.
expect_base() {
    local file=$1 reference=$2 what=$3
    if ! cmp -s "$file" "$reference"; then
        cp "$file" "$E2E_ARTIFACT_DIR/${PWD##*/}.pos" 2>/dev/null || true
        e2e_fail "$what: the base is not $reference: $(cmp "$file" "$reference" 2>&1 | head -n 1); \
line 2000 is by '$(sed -n 2000p "$file" | cut -c 321-340 | tr -d ' ')'"
    fi
}

# Kills nobody's saver with SAVER ARGS... entering its first write to locked/base.pos (its
# rollback file whole, the base untouched), then writes COPY over the base in place, as another
# program or the user by hand would, and opens it as nobody: COPY must stay as it is, and the
# rollback file go. Prints what the editor showed.
kept_after_a_kill() {
    local copy=$1 base=$PWD/locked/base.pos
    shift
    kill_on REL_NOBODY pwrite64 1 "$base" "$@" "$base"
    [[ -e $rollback ]] || e2e_fail "no rollback file after the kill"
    expect_base locked/base.pos reference.pos "after the kill"
    cat "$copy" >locked/base.pos
    open_as_nobody "$base"
    expect_base locked/base.pos "$copy" "after the open"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    chmod 755 locked
}

# A delete of problem 2000 killed before it wrote; then another program writes the base over in
# place, the same size with two lines swapped. Opening the base keeps that later write.
rewritten_after_a_killed_delete() {
    local rollback shown
    locked_base_dir "$lines"
    awk 'NR == 2500 { held = $0; next } { print } NR == 2501 { print held }' reference.pos >mine.pos
    shown=$(kept_after_a_kill mine.pos --problem 2000 --delete)
    rel_row "nobody's delete of problem 2000 of 6,000 in place, killed entering its first write to the base; then the base written over in place, the same size, lines 2500 and 2501 swapped; the editor opens it" \
        "the swapped base kept byte for byte; the rollback file removed" \
        "base as written over; \"$shown\"; no rollback file"
}

# A save of line 30 at its length killed before it wrote; the user then puts back a copy of their
# own in place, in which line 30 is theirs. Opening the base keeps that copy.
restored_by_hand_after_a_killed_save() {
    local rollback shown
    locked_base_dir "$lines"
    sed '30s/P30   /Mine30/' reference.pos >backup.pos
    shown=$(kept_after_a_kill backup.pos --problem 30)
    rel_row "nobody's save of line 30 at its length in place, killed entering its write; the user's own copy (line 30 by Mine30) put back in place by hand; the editor opens it" \
        "the user's copy kept byte for byte (line 30 Mine30); the rollback file removed" \
        "base as the user's copy; \"$shown\"; no rollback file"
}

# A base of 0666 in FOLDER (default shared) that neither user may write (root's, 755).
shared_base_dir() {
    local folder=${1:-shared}
    mkdir "$folder"
    numbered_base "$lines" >reference.pos
    cp reference.pos "$folder/base.pos"
    chmod 666 "$folder/base.pos"
    chmod 755 "$folder"
    # Nobody reads the settings and the pictures here.
    chmod -R a+rX .
}

# Kills nobody's saver with SAVER ARGS... entering its second write to FOLDER/base.pos, a shared
# base of 6,000 (shared_base_dir): the first mebibyte of the change written, the rest old. Sets
# base, its path, and rollback, nobody's rollback file of it; keeps the cut base in FOLDER.cut.
cut_by_nobody() {
    local folder=$1
    shift
    shared_base_dir "$folder"
    base=$PWD/$folder/base.pos
    rollback=$(rollback_of "$base")
    kill_on REL_NOBODY pwrite64 2 "$base" "$@" "$base"
    [[ -e $rollback ]] || e2e_fail "no rollback file after the kill"
    ! cmp -s "$base" reference.pos || e2e_fail "the kill left the base untouched"
    cp "$base" "$folder.cut"
}

# Runs B's saver with SAVER ARGS... on the base, and fails unless it writes WANTED and keeps the
# base's inode: B may not make files in the folder, so it writes in place, as another user's
# change that nobody's rollback file must not take for its own.
saver_of_b() {
    local wanted=$1 inode
    shift
    inode=$(stat -c %i "$base")
    saver_as REL_OTHER "$wanted" "$@" "$base"
    [[ $(stat -c %i "$base") == "$inode" ]] || e2e_fail "B's saver did not write in place"
}

# Copies the base as another user left it to LEFT, opens it as nobody, and fails unless it is
# kept byte for byte and nobody's rollback file goes. Prints what the editor showed.
kept_as_left() {
    local left=$1
    cp "$base" "$left"
    open_as_nobody "$base"
    expect_base "$base" "$left" "after nobody's open"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
}

# Nobody's save of a longer line 1 killed entering its second write to the base: the first
# mebibyte holds new bytes, the rest old ones. B, whose cache holds no rollback file, saves
# problem 1 over the cut base. Nobody's next open keeps B's save.
another_users_save_over_a_cut_base() {
    local base rollback shown
    cut_by_nobody shared --author-prefix ЖЖЖЖЖЖЖЖЖЖ
    saver_of_b 'saved 1' --rounds 1
    shown=$(kept_as_left after_b.pos)
    rel_row "two users, a 0666 base of 6,000 in a folder neither may write: nobody's save of a longer line 1 killed in its second write (1 MiB written); user B saves problem 1 over the cut base; nobody's editor opens it" \
        "B's save kept byte for byte; nobody's rollback file removed" \
        "base as B saved it; \"$shown\"; no rollback file"
}

# Nobody's delete of problem 2000 killed entering its second write: the base is cut, its length
# the old one. B's generator appends problems to it. Nobody's next open puts the old bytes back
# and keeps B's problems after them: no line mixes two problems.
another_users_lines_after_a_cut() {
    local base rollback size pid
    cut_by_nobody shared --problem 2000 --delete
    rel_settings "$s"
    chmod a+r set_figure.txt
    size=$(rel_size "$base")
    "${REL_OTHER[@]}" "$appender" "$base" >/dev/null 2>"$E2E_TMP/appender.err" &
    pid=$!
    E2E_PIDS+=("$pid")
    local deadline=$((SECONDS + 4 * E2E_TIMEOUT))
    until (($(rel_size "$base") >= size + 3 * 344)); do
        ((SECONDS < deadline)) || e2e_fail "B's generator appended nothing"
        _e2e_sleep 0.05
    done
    # Stopped first, so that no append is cut in its middle; a write under way ends before.
    kill -STOP "$pid"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    tail -c +$((size + 1)) "$base" >appended.pos
    awk 'length($0) != 343 { exit 1 }' appended.pos || e2e_fail "B appended a cut line"
    local shown
    shown=$(open_as_nobody "$base")
    expect_base "$base" <(cat reference.pos appended.pos) "after nobody's open"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    awk 'length($0) != 343 { exit 1 }' "$base" || e2e_fail "a line of the base is not whole"
    rel_row "two users, a 0666 base of 6,000 in a folder neither may write: nobody's delete of problem 2000 killed in its second write (the base cut); B's generator appends to it; nobody's editor opens it" \
        "the old 6,000 lines, then B's problems, every line whole; nobody's rollback file removed" \
        "base = the old 6,000 lines + $(wc -l <appended.pos) lines of B's, every line 343 characters; \"$shown\"; no rollback file"
}

# The trainer of nobody's shows problem 1999; another program of nobody's is killed in the
# middle of a delete of problem 2000 in place. «Следующая» shows problem 2000 as it was.
trainer_next_after_a_killed_delete() {
    local rollback window
    echo "$PWD/locked/base.pos,1998" >number.txt
    locked_base_dir "$lines"
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_trainer" "$PWD/locked/base.pos" "${REL_NOBODY[@]}"
    window=$REL_WINDOW
    rel_label "Автор - " "Автор - P1999 *" >/dev/null
    kill_on REL_NOBODY pwrite64 2 "$PWD/locked/base.pos" --problem 2000 --delete "$PWD/locked/base.pos"
    [[ -e $rollback ]] || e2e_fail "no rollback file after the kill"
    ! cmp -s locked/base.pos reference.pos || e2e_fail "the kill left the base untouched"
    local shown_at
    shown_at=$(sed -n 2000p locked/base.pos | cut -c 321-340 | tr -d ' ')
    e2e_click "$window" 320 "$y" # «Следующая»
    local number author count
    number=$(rel_label "Задача №  " "*  2000")
    author=$(rel_label "Автор - " "Автор - P2*")
    e2e_expect_eq "$author" "Автор - $(printf '%-20s' P2000)" "the author shown"
    count=$(rel_label "Всего задач - ")
    e2e_expect_eq "$count" "Всего задач - $lines" "the count"
    e2e_screenshot trainer-after-killed-delete "$window" >/dev/null
    rel_close "$window"
    E2E_AS=()
    expect_base locked/base.pos reference.pos "after the trainer's next problem"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    chmod 755 locked
    rel_row "nobody's trainer shows problem 1999 of 6,000 (folder without write rights); nobody's delete of problem 2000 in place killed in its second write (line 2000 on disk by $shown_at); «Следующая»" \
        "problem 2000 by P2000, count 6,000; the base put back, no rollback file" \
        "\"$number\", author P2000, \"$count\"; base as before the delete; no rollback file; exit $E2E_STATUS"
}

# Prints the most memory that the memory files (memfd) of the process PID held at once, in MB,
# sampled every 20 ms until STOP exists.
watch_memory_files() {
    local pid=$1 stop=$2 most=0 now fd
    while [[ ! -e $stop ]] && kill -0 "$pid" 2>/dev/null; do
        now=0
        for fd in /proc/"$pid"/fd/*; do
            [[ $(readlink "$fd" 2>/dev/null) == /memfd:* ]] || continue
            now=$((now + $(stat -L -c %b "$fd" 2>/dev/null || echo 0) * 512))
        done
        ((now <= most)) || most=$now
        _e2e_sleep 0.02
    done
    echo $(((most + 1048575) / 1048576))
}

# The editor of nobody's deletes problem 1 of a base of 300,000 lines (100 MB) in a folder where
# no file can be made: the new base is written from the rollback copy block by block, so the
# memory it takes is that of its buffers, however large the base.
delete_in_place_memory() {
    local inode window before peak files rollback
    locked_base_dir 300000
    tail -n +2 reference.pos >expected.pos
    inode=$(stat -c %i locked/base.pos)
    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_editor" "$PWD/locked/base.pos" "${REL_NOBODY[@]}"
    window=$REL_WINDOW
    rel_label "Всего задач - " "Всего задач - 300000" >/dev/null
    before=$(rel_peak_memory_mb "$E2E_PID")
    watch_memory_files "$E2E_PID" memfd.stop >memfd.txt &
    local watcher=$!
    E2E_PIDS+=("$watcher")
    e2e_click "$window" $((s + 765)) "$y" # «Удалить»
    e2e_confirm_message "" "Задача 1 удалена!"
    peak=$(rel_peak_memory_mb "$E2E_PID")
    : >memfd.stop
    wait "$watcher"
    files=$(cat memfd.txt)
    local window_after
    window_after=$(rel_wait_window "$REL_TITLE")
    rel_close "$window_after"
    E2E_AS=()
    expect_base locked/base.pos expected.pos "after the delete"
    [[ $(stat -c %i locked/base.pos) == "$inode" ]] || e2e_fail "the delete was not written in place"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    local grown=$((peak - before + files))
    # The sanitizers' own bookkeeping grows with what the program touches.
    if [[ -z ${REL_SANITIZED:-} ]] && ((grown > 32)); then
        e2e_fail "the delete took $grown MB more (resident $before -> $peak MB, memory files $files MB)"
    fi
    chmod 755 locked
    rel_row "nobody's editor deletes problem 1 of 300,000 (100 MB) in a folder without write rights" \
        "written in place, the base as expected; at most 32 MB more memory, memory files included" \
        "same inode, base as expected, no rollback file; resident peak $before -> $peak MB, memory files at most $files MB: $grown MB more; exit $E2E_STATUS"
}

# The calls that change or flush files, as strace names them.
file_calls=fsync,fdatasync,write,pwrite64,ftruncate,unlink,unlinkat,rename,renameat,renameat2
file_calls+=,mkdir,mkdirat

# Runs the saver with SAVER ARGS... as the user of AS (an array's name) under strace, which
# records into TRACE the calls that change or flush files, with the paths of their descriptors.
# LeakSanitizer cannot work under strace: the untraced runs of the same code look for leaks.
traced_saver() {
    local -n as=$1
    local trace=$2
    shift 2
    "${as[@]}" env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -y -o "$trace" -e trace="$file_calls" "$saver" "$@" >saver.log \
        2>"$E2E_TMP/saver.err" || e2e_fail "the saver failed: $(cat "$E2E_TMP/saver.err")"
}

# Prints the calls recorded in TRACE (traced_saver) on the base BASE, on the rollback file
# ROLLBACK, its folder, the cache folder above that and the home HOME, in their order, one a line
# as "call(what)"; a call that failed changed nothing and is left out.
call_order() {
    awk -v base="$2" -v rollback="$3" -v home="$4" '
        function unquoted(arg) {
            gsub(/^"|"$/, "", arg)
            return arg
        }
        BEGIN {
            folder = rollback
            sub(/\/[^\/]*$/, "", folder)
            cache = folder
            sub(/\/[^\/]*$/, "", cache)
            what[base] = "base"
            what[rollback] = "rollback file"
            what[folder] = "rollback folder"
            what[cache] = "cache folder"
            what[home] = "home"
        }
        / = -1 / { next }
        {
            sub(/^[0-9]+ +/, "")
            call = $0
            sub(/\(.*/, "", call)
            n = split(substr($0, length(call) + 2), args, ", ")
            if (call ~ /at2?$/) {
                # A folder descriptor and a name, of the new name for renameat.
                i = call ~ /^renameat/ ? 3 : 1
                folder_of_call = args[i]
                sub(/^[^<]*</, "", folder_of_call)
                sub(/>$/, "", folder_of_call)
                path = unquoted(args[i + 1])
                if (path !~ /^\//) {
                    path = folder_of_call "/" path
                }
            } else if (call ~ /^(unlink|mkdir|rename)$/) {
                path = unquoted(args[call == "rename" ? 2 : 1])
            } else {
                path = args[1]
                sub(/^[0-9]+</, "", path)
                sub(/>.*/, "", path)
            }
            if (path in what) {
                print call "(" what[path] ")"
            }
        }' "$1"
}

# Joins the lines of standard input with ", ", a run of the same line once with its count.
joined_runs() {
    uniq -c | awk '{
        n = $1
        sub(/^ *[0-9]+ /, "")
        printf "%s%s%s", (NR > 1 ? ", " : ""), $0, (n > 1 ? " ×" n : "")
    } END { print "" }'
}

# Nobody's save of a longer line 1 in place, killed entering the flush of the base that ends it:
# all its bytes and its length written, the rollback file still there. The editor's next start
# keeps the new base, and flushes it before the rollback file goes: a power cut after that could
# otherwise lose the save with its way back.
editor_killed_in_its_last_flush() {
    local rollback base=$PWD/locked/base.pos order
    locked_base_dir "$lines"
    saved_reference new.pos ЖЖ
    kill_on REL_NOBODY fsync 1 "$base" --rounds 1 --author-prefix ЖЖ "$base"
    [[ -e $rollback ]] || e2e_fail "no rollback file after the kill"
    expect_base "$base" new.pos "after the kill"
    traced_saver REL_NOBODY open.trace --open "$base"
    expect_base "$base" new.pos "after the open"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    order=$(call_order open.trace "$base" "$rollback" "$REL_NOBODY_HOME" | joined_runs)
    e2e_expect_eq "$order" "fsync(base), unlinkat(rollback file), fsync(rollback folder)" \
        "the order of the open's calls"
    chmod 755 locked
    rel_row "nobody's save of a longer line 1 of 6,000 in place (folder without write rights), killed entering the flush of the base that ends it (all bytes and the length written); the editor of nobody's opens it, its calls on the base and the rollback files traced" \
        "the new base kept byte for byte, not written; in order: fsync(base), unlinkat(rollback file), fsync(rollback folder)" \
        "base as saved; \"$(cat saver.log)\"; no rollback file; calls: $order"
}

# The first write in place of a user whose cache folder is not there yet: each folder made is
# flushed into its parent, and the rollback file and its folder are flushed, before the first
# byte of the base is written; the base is flushed before its rollback file goes.
first_write_in_place_of_a_user() {
    local rollback base=$PWD/locked/base.pos home=$PWD/home calls flushes
    mkdir home
    locked_base_dir "$lines"
    saved_reference new.pos ЖЖ
    # shellcheck disable=SC2034 # used through a name reference
    local -a newcomer=("${REL_NOBODY[@]}" env HOME="$home")
    rollback=$(rollback_of "$base" "$home")
    traced_saver newcomer save.trace --rounds 1 --author-prefix ЖЖ "$base"
    grep -qx 'saved 1' saver.log || e2e_fail "the saver did not save: $(cat saver.log)"
    expect_base "$base" new.pos "after the save"
    [[ -d ${rollback%/*} && ! -e $rollback ]] ||
        e2e_fail "no rollback folder, or a rollback file left"
    calls=$(call_order save.trace "$base" "$rollback" "$home")
    # The rollback file's own bytes are written before its flush; how many writes is no matter.
    flushes=$(grep -Ev '^(p?write(64)?)\(rollback file\)$' <<<"$calls" | uniq | joined_runs)
    local expected="mkdir(cache folder), fsync(home), mkdir(rollback folder), fsync(cache folder)"
    expected+=", fsync(rollback file), fsync(rollback folder), pwrite64(base), ftruncate(base)"
    expected+=", fsync(base), unlinkat(rollback file), fsync(rollback folder)"
    e2e_expect_eq "$flushes" "$expected" "the order of the save's calls"
    chmod 755 locked
    rel_row "nobody's first write in place, no cache folder yet: a save of a longer line 1 of 6,000 (folder without write rights), its calls on the base, the rollback file and the folders above it traced" \
        "each folder made flushed into its parent, the rollback file and its folder flushed, all before the base's first write; the base flushed before the rollback file goes; base as saved" \
        "base as saved, no rollback file; calls: $(joined_runs <<<"$calls")"
}

# Nobody's delete of problem 2000 killed in its second write (the base cut); B's editor then saves
# the last problem with an author of its length (P6000 made P600r1, two bytes of the last line).
# Nobody's next open leaves B's base as it is: a change that none of nobody's writes makes.
another_users_byte_in_the_last_line() {
    local base rollback shown
    cut_by_nobody shared --problem 2000 --delete
    saver_of_b 'saved 1' --problem "$lines" --rounds 1 --author-prefix P600
    [[ $(rel_size "$base") == $(rel_size shared.cut) ]] || e2e_fail "B's save changed the length"
    cmp -s <(head -n $((lines - 1)) "$base") <(head -n $((lines - 1)) shared.cut) ||
        e2e_fail "B's save changed more than the last line"
    shown=$(kept_as_left after_b.pos)
    rel_row "two users, a 0666 base of 6,000 in a folder neither may write: nobody's delete of problem 2000 killed in its second write (the base cut); B's editor saves problem 6000 in place at its length (author P6000 made P600r1: two bytes of the last line); nobody's editor opens it" \
        "B's base kept byte for byte (6,000 lines, the last by P600r1, no 6,001st); nobody's rollback file removed" \
        "base as B saved it: $(wc -l <"$base") lines, the last by $(tail -n 1 "$base" | cut -c 321-340 | tr -d ' '); \"$shown\"; no rollback file"
}

# The same cut base, its end cut by B: 30 bytes off with truncate, or the last problem deleted by
# B's editor in place. Nobody's next open leaves each as B left it.
another_users_cut_of_the_end() {
    local base rollback shown
    cut_by_nobody truncated --problem 2000 --delete
    "${REL_OTHER[@]}" truncate -s -30 "$base" || e2e_fail "B cannot cut the base"
    shown=$(kept_as_left after_b.pos)
    rel_row "two users, a 0666 base of 6,000 in a folder neither may write: nobody's delete of problem 2000 killed in its second write (the base cut); B cuts 30 bytes off its end (truncate -s -30); nobody's editor opens it" \
        "B's base kept byte for byte ($(($(rel_size truncated.cut) - 30)) bytes); nobody's rollback file removed" \
        "base as B cut it: $(rel_size "$base") bytes; \"$shown\"; no rollback file"
    cut_by_nobody deleted --problem 2000 --delete
    saver_of_b 'deleted 1' --problem "$lines" --rounds 1 --delete
    cmp -s "$base" <(head -n $((lines - 1)) deleted.cut) ||
        e2e_fail "B did not delete the last line"
    shown=$(kept_as_left after_b.pos)
    rel_row "two users, the same cut base; B's editor deletes problem 6000 in place; nobody's editor opens it" \
        "B's base kept byte for byte (5,999 lines, the cut ones); nobody's rollback file removed" \
        "base as B left it: $(wc -l <"$base") lines; \"$shown\"; no rollback file"
}

# Sets `unlocked`, the command that runs a program as nobody with flock refused, as on a file
# system without locks (the no_flock library preloaded).
without_locks() {
    [[ -n $no_flock ]] || e2e_fail "no path of rel_no_flock"
    # Preloaded before the sanitizers' runtime, which then must not insist on being first.
    unlocked=("${REL_NOBODY[@]}" env LD_PRELOAD="$no_flock"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}

# Without locks a write in place cannot be told from a killed one by others: a save that would go
# in place is refused, the base left as it is.
no_locks_in_place_refused() {
    local rollback base=$PWD/locked/base.pos
    local -a unlocked
    without_locks
    locked_base_dir "$lines"
    saver_as unlocked 'failed 1' --rounds 1 "$base"
    expect_base "$base" reference.pos "after the save without the lock"
    [[ ! -e $rollback ]] || e2e_fail "the refused save left a rollback file"
    chmod 755 locked
    rel_row "flock refused: nobody's save of problem 1 of 6,000 in a folder without write rights (in place)" \
        "refused (failed 1); the base byte for byte; no rollback file" \
        "\"$(tail -n 1 saver.log)\"; base as before; no rollback file"
}

# A save by rename needs no lock to be safe: it goes ahead.
no_locks_by_rename() {
    local inode
    local -a unlocked
    without_locks
    mkdir open
    numbered_base "$lines" >reference.pos
    cp reference.pos open/base.pos
    rel_give_to_nobody
    saved_reference new.pos ""
    inode=$(stat -c %i open/base.pos)
    saver_as unlocked 'saved 1' --rounds 1 "$PWD/open/base.pos"
    expect_base open/base.pos new.pos "after the save by rename"
    [[ $(stat -c %i open/base.pos) != "$inode" ]] || e2e_fail "the save went in place"
    rel_row "flock refused: nobody's save of problem 1 of 6,000 in a folder of nobody's (by rename)" \
        "saved (saved 1); line 1 by r1, the rest as before; a new inode" \
        "\"$(tail -n 1 saver.log)\"; base as saved; inode $inode -> $(stat -c %i open/base.pos)"
}

# A pending rollback file is neither put back nor removed without the lock: the cut base is read
# and shown as it is, a save into it refused; a program with the lock then puts it back.
no_locks_pending_rollback_kept() {
    local rollback base=$PWD/locked/base.pos shown saved window author count
    local -a unlocked
    without_locks
    locked_base_dir "$lines"
    kill_on REL_NOBODY pwrite64 2 "$base" --author-prefix ЖЖЖЖЖЖЖЖЖЖ "$base"
    [[ -e $rollback ]] || e2e_fail "no rollback file after the kill"
    ! cmp -s "$base" reference.pos || e2e_fail "the kill left the base untouched"
    cp "$base" cut.pos
    saver_as unlocked 'opened .*' --open "$base"
    shown=$(cat saver.log)
    expect_base "$base" cut.pos "after the open without the lock"
    [[ -e $rollback ]] || e2e_fail "the open without the lock removed the rollback file"
    saver_as unlocked 'failed 1' --rounds 1 "$base"
    saved=$(tail -n 1 saver.log)
    expect_base "$base" cut.pos "after the save without the lock"
    [[ -e $rollback ]] || e2e_fail "the save without the lock removed the rollback file"
    rel_row "flock refused: a save of a longer line 1 of 6,000 in place killed in its second write (rollback file pending); nobody's editor opens the base, then saves problem 1" \
        "the cut base read as it is; the save refused (failed 1); the cut base and the rollback file left" \
        "\"$shown\"; \"$saved\"; base as cut; rollback file there"

    E2E_AS=("${REL_NOBODY[@]}")
    rel_open "$E2E_EXE_trainer" "$base" "${unlocked[@]}"
    window=$REL_WINDOW
    author=$(rel_label "Автор - " "Автор - ЖЖЖЖЖЖЖЖЖЖr1*")
    count=$(rel_label "Всего задач - ")
    e2e_expect_eq "$count" "Всего задач - $lines" "the count"
    rel_close "$window"
    E2E_AS=()
    expect_base "$base" cut.pos "after the trainer without the lock"
    [[ -e $rollback ]] || e2e_fail "the trainer without the lock removed the rollback file"
    rel_row "flock refused: nobody's trainer opens the same base (rollback file pending)" \
        "the cut base shown as it is (line 1 by ЖЖЖЖЖЖЖЖЖЖr1, 6,000); the base and the rollback file left" \
        "\"$author\", \"$count\"; base as cut; rollback file there; exit $E2E_STATUS"

    open_as_nobody "$base" >/dev/null
    expect_base "$base" reference.pos "after the open with the lock"
    [[ ! -e $rollback ]] || e2e_fail "the rollback file was left"
    chmod 755 locked
    rel_row "then nobody's editor opens the same base with locks" \
        "put back byte for byte; the rollback file removed" \
        "base as before the killed save; no rollback file"
}

if ! command -v strace >/dev/null; then
    rel_row "rollback files of writes in place" "cases run" "not run: strace is not installed"
    rel_pass
fi
rel_nobody_init "$E2E_EXE_trainer" "$E2E_EXE_editor" "$saver" "$appender"
for case in "${cases[@]}"; do
    if [[ $case == another_users_* ]] && ! other_user; then
        rel_row "$case" "run as two users" "not run: only root acts as a second user"
        continue
    fi
    rel_case_dir "$case"
    rel_settings "$s"
    started=$SECONDS
    "$case"
    _e2e_log "$case: $((SECONDS - started)) s"
    cd "$E2E_WORK" && chmod -R u+w "$case" 2>/dev/null || true
done
rel_pass
