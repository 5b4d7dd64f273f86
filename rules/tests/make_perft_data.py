#!/usr/bin/env python3
"""Writes data/perft3.tsv: node counts to depth 3 from an independent move generator.

Usage: make_perft_data.py INDEX.tsv [STOCKFISH]

INDEX.tsv is the index of the real problem set (columns line, puzzle, rating, source_side,
fen_white_to_move, key). The chosen lines and a few hand-made positions with en passant chances
after a double step are counted with `go perft 3` of a UCI engine (default
/usr/games/stockfish). Each output row: name, FEN, total, then `uci_move:count` per first move.
Run once; the tests only read the data file.
"""
import pathlib
import subprocess
import sys

INDEX_LINES = [1, 2, 3, 4, 5, 50, 100, 200, 323, 471, 746, 1000, 1336, 1420, 1500, 1650, 1801,
               2000, 2059, 2512, 3000, 3500, 4000, 4500, 4850, 4862, 4999]

HAND_MADE = [
    # White's double steps e2-e4 can be taken en passant by either Black pawn.
    ("black takes en passant", "4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1"),
    # Black's double steps d7-d5 and f7-f5 can be taken by the pawn on e5.
    ("white takes en passant", "4k3/3p1p2/8/4P3/8/8/8/4K3 w - - 0 1"),
    # Taking d5 en passant would open the fifth rank to the rook.
    ("white en passant pinned on rank", "4k3/3p4/8/K3P2r/8/8/8/8 w - - 0 1"),
    # Taking e3 en passant would open the fourth rank to the rook.
    ("black en passant pinned on rank", "8/8/8/8/R4p1k/8/4P3/4K3 w - - 0 1"),
    # e7-e5 gives check, and taking it en passant answers the check.
    ("double step check answered en passant", "4k3/4p3/8/3P4/3K4/8/8/8 w - - 0 1"),
    # Both sides have double steps that can be taken en passant.
    ("en passant both sides", "4k3/2p1p3/8/1P1P4/5p2/8/4P1P1/4K3 w - - 0 1"),
    # Promotions with and without capture for both sides.
    ("promotions", "r3k3/1P6/8/8/8/8/6p1/4K2R w - - 0 1"),
]


def perft(engine, fen):
    commands = f"uci\nposition fen {fen}\ngo perft 3\nquit\n"
    output = subprocess.run([engine], input=commands, capture_output=True, text=True,
                            check=True).stdout
    moves = []
    total = None
    for row in output.splitlines():
        if row.startswith("Nodes searched:"):
            total = int(row.split(":")[1])
        elif ": " in row and len(row.split(":")[0]) in (4, 5):
            move, count = row.split(": ")
            moves.append(f"{move}:{int(count)}")
    if total is None:
        raise RuntimeError(f"no perft result for {fen}")
    return total, moves


def main():
    index_path = sys.argv[1]
    engine = sys.argv[2] if len(sys.argv) > 2 else "/usr/games/stockfish"
    fens = {}
    with open(index_path, encoding="utf-8") as f:
        next(f)
        for row in f:
            fields = row.rstrip("\n").split("\t")
            fens[int(fields[0])] = fields[4]
    positions = [(f"line {n}", fens[n]) for n in INDEX_LINES] + HAND_MADE
    out = pathlib.Path(__file__).parent / "data" / "perft3.tsv"
    with open(out, "w", encoding="utf-8") as f:
        for name, fen in positions:
            total, moves = perft(engine, fen)
            f.write("\t".join([name, fen, str(total), " ".join(moves)]) + "\n")
    print(f"wrote {len(positions)} positions to {out}")


if __name__ == "__main__":
    main()
