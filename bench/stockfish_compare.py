#!/usr/bin/env python3
"""Times our key search and a UCI engine's `go mate 2` over the same problem base.

Usage: stockfish_compare.py MATE2_BENCH BASE.pos [ENGINE]

ENGINE defaults to Debian's /usr/games/stockfish (package `stockfish`); this script installs
nothing and says so when the engine is missing. The engine runs with one thread; before each
position it gets `ucinewgame`, so no position profits from the one before. Each position is timed
from `go mate 2` to `bestmove`, on a ready engine. The engine looks for one mate and proves
nothing about uniqueness; mate2_bench lists every key of every line. Its own per-line times are
summed over the same lines (its `total`), and its whole run is timed as well.
"""
import os
import statistics
import subprocess
import sys
import time

DEFAULT_ENGINE = "/usr/games/stockfish"
LETTERS = {2: "p", 3: "n", 4: "b", 5: "r", 9: "q", 100: "k"}


def placement(line):
    """The FEN placement of a problem line: 64 five-character codes, column by column."""
    codes = [int(line[5 * k:5 * k + 5]) for k in range(64)]
    ranks = []
    for row in range(1, 9):
        rank, empty = "", 0
        for col in range(1, 9):
            code = codes[(col - 1) * 8 + (row - 1)]
            if code == 0:
                empty += 1
                continue
            if empty:
                rank += str(empty)
                empty = 0
            letter = LETTERS[abs(code)]
            rank += letter.upper() if code > 0 else letter
        ranks.append(rank + (str(empty) if empty else ""))
    return "/".join(ranks)


class Engine:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name Threads value 1")

    def send(self, command):
        self.process.stdin.write(command + "\n")

    def wait_for(self, prefix):
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the engine stopped")
            if line.startswith(prefix):
                return line

    def solve(self, fen):
        """Seconds from `go mate 2` to `bestmove`, and the best move."""
        self.send("ucinewgame")
        self.send("position fen " + fen)
        self.send("isready")
        self.wait_for("readyok")
        start = time.perf_counter()
        self.send("go mate 2")
        best = self.wait_for("bestmove")
        return time.perf_counter() - start, best.split()[1]

    def close(self):
        self.send("quit")
        self.process.wait(timeout=10)


def summary(name, seconds):
    ordered = sorted(seconds)
    print(f"{name}: total {sum(ordered):.3f} s, median {statistics.median(ordered) * 1000:.3f} ms, "
          f"max {ordered[-1] * 1000:.1f} ms over {len(ordered)} positions")


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    bench, base = sys.argv[1], sys.argv[2]
    engine_path = sys.argv[3] if len(sys.argv) == 4 else DEFAULT_ENGINE
    if not os.access(engine_path, os.X_OK):
        print(f"{engine_path} is missing; this script installs nothing "
              "(on Debian: apt-get install stockfish)")
        return 2
    with open(base, encoding="utf-8") as f:
        lines = [line for line in f.read().split("\n") if line.strip()]

    engine = Engine(engine_path)
    engine_seconds = []
    no_move = 0
    for line in lines:
        seconds, best = engine.solve(placement(line) + " w - - 0 1")
        engine_seconds.append(seconds)
        no_move += best == "(none)"
    engine.close()

    start = time.perf_counter()
    output = subprocess.run([bench, base], check=True, capture_output=True, text=True).stdout
    bench_wall = time.perf_counter() - start
    footer = dict(row.split("\t", 1) for row in output.splitlines()
                  if row.split("\t", 1)[0] in ("total", "max", "checksum"))
    ours = float(footer["total"])

    summary("engine, go mate 2", engine_seconds)
    if no_move:
        print(f"engine: no best move in {no_move} positions")
    print(f"mate2_bench, every key: total {ours:.3f} s, max {footer.get('max', '?')}, "
          f"whole run {bench_wall:.3f} s, checksum {footer['checksum']}")
    print(f"ratio (engine total / our total): {sum(engine_seconds) / ours:.1f}")
    print(f"ratio (engine total / our whole run): {sum(engine_seconds) / bench_wall:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
