#!/usr/bin/env python3
"""Writes a problem base of random positions, for comparing two builds of mate2_bench.

Usage: random_base.py COUNT SEED > random.pos

Real problems rarely show what a search must get right at the edges, so the positions mix the
generator's material (queen, rook, bishop and knight against a king near the centre), pawns
about to promote or to be taken en passant, Black pieces to capture, White in check, Black in
check with White to move, a second king of one colour, and a missing king. Run every mode of
both builds on the base and compare their whole outputs, totals aside.
"""
import random
import sys

AUTHOR_WIDTH = 20
COUNT_WIDTH = 3
PIECES = [2, 3, 4, 5, 9]


def problem_line(board):
    cells = "".join(f"{board[(col, row)]:<5}" for col in range(1, 9) for row in range(1, 9))
    count = sum(1 for code in board.values() if code != 0)
    return cells + "Random".ljust(AUTHOR_WIDTH) + str(count).ljust(COUNT_WIDTH)


def random_board(rng):
    board = {(col, row): 0 for col in range(1, 9) for row in range(1, 9)}

    def put(code, rows=range(1, 9), cols=range(1, 9)):
        for _ in range(100):
            square = (rng.choice(cols), rng.choice(rows))
            if board[square] == 0:
                board[square] = code
                return square
        return None

    kind = rng.random()
    if kind < 0.4:
        # The generator's shipped material, the Black king on d4, d5, e4 or e5.
        put(-100, rows=range(4, 6), cols=range(4, 6))
        put(100)
        for code in (3, 4, 5, 9):
            put(code)
        return board
    put(100)
    if kind > 0.97:
        put(100)  # a second White king
    if kind < 0.95:
        put(-100)
    for _ in range(rng.randint(1, 6)):
        put(rng.choice(PIECES))
    for _ in range(rng.randint(0, 5)):
        put(-rng.choice(PIECES))
    # Pawns one step from promotion, and pawns placed for en passant either way.
    if rng.random() < 0.5:
        put(2, rows=[2])
    if rng.random() < 0.3:
        put(-2, rows=[7])
    if rng.random() < 0.5:
        col = rng.randint(1, 7)
        if board[(col, 7)] == 0 and board[(col + 1, 5)] == 0:
            board[(col, 7)], board[(col + 1, 5)] = 2, -2
    if rng.random() < 0.5:
        col = rng.randint(2, 8)
        if board[(col, 2)] == 0 and board[(col - 1, 4)] == 0:
            board[(col, 2)], board[(col - 1, 4)] = -2, 2
    return board


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    for _ in range(count):
        print(problem_line(random_board(rng)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
