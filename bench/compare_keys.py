#!/usr/bin/env python3
"""Compares the key lines of mate2_bench with a truth file.

Usage: compare_keys.py BENCH_OUTPUT BASE.pos TRUTH.txt

The truth file has `line<TAB>key,key,...` with keys as `from-to` and `=Q`/`=R`/`=B`/`=N` after
a promotion, sorted alphabetically. The bench writes the editor's form (`Фe7-e8`), where a
letter before a pawn move names the promoted piece, so the base tells promotions apart.
Exits 0 when every line agrees.
"""
import sys

PROMOTION = {"К": "N", "С": "B", "Л": "R", "Ф": "Q"}


def square_code(problem_line, square):
    col = ord(square[0]) - ord("a") + 1
    row = 9 - int(square[1])
    k = (col - 1) * 8 + row
    return int(problem_line[5 * (k - 1):5 * k])


def truth_notation(problem_line, key):
    letter = key.rstrip("abcdefgh12345678-")
    squares = key[len(letter):]
    origin = squares.split("-")[0]
    if letter and abs(square_code(problem_line, origin)) == 2:
        return squares + "=" + PROMOTION[letter]
    return squares


def main():
    bench_path, base_path, truth_path = sys.argv[1:4]
    with open(base_path, encoding="utf-8") as f:
        base = f.read().split("\n")
    truth = {}
    with open(truth_path, encoding="utf-8") as f:
        for row in f:
            number, keys = row.rstrip("\n").split("\t")
            truth[int(number)] = sorted(k for k in keys.split(",") if k)

    failures = 0
    seen = set()
    footer = []
    with open(bench_path, encoding="utf-8") as f:
        for row in f:
            fields = row.rstrip("\n").split("\t")
            if fields[0] in ("total", "max", "checksum"):
                footer.append(fields[0])
                continue
            number, count = int(fields[0]), int(fields[1])
            keys = [k for k in fields[2].split("|") if k]
            found = sorted(truth_notation(base[number - 1], k) for k in keys)
            seen.add(number)
            if count != len(keys) or found != truth.get(number):
                failures += 1
                print(f"line {number}: bench {found}, truth {truth.get(number)}")

    missing = sorted(set(truth) - seen)
    for number in missing:
        print(f"line {number}: missing from the bench output")
    if footer not in (["total", "checksum"], ["total", "max", "checksum"]):
        print("bench output does not end with the total and checksum lines")
        failures += 1
    failures += len(missing)
    print(f"{len(seen)} lines compared, {failures} disagree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
