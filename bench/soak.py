#!/usr/bin/env python3
"""Soak: one headless run of many passes through the menu, with errors, tests and file
changes, and the memory of the process measured after the first round of passes and
at the end. A program that keeps what it no longer needs grows between the two.

    bench/soak.py [--passes N] [TFQUIZ_BINARY]

The run is held at each measuring point by a snapshot written into a FIFO, the one
thing of a headless script that waits in real time: the script dumps the screen, then
writes the snapshot; once the dump has arrived the program can only be waiting to
open the FIFO, and its /proc/PID/status is read before the FIFO is drained.
Prints the figures and, last, one line of key=value pairs for bench/run.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

# One round: four passes through the menu.
ROUND = (
    # A file that is not there: error 53, and the menu after the three-second pause.
    "key 3\ntype MISSING.QST\nkey Enter\nkey 1\nwait 3\n"
    # Back to the real file; a full test of its three questions, each answer followed
    # by a key that ends the pause; the results, left with Space.
    "key 3\ntype TF.QST\nkey Enter\nkey 1\nkey 1 1\nkey 2 1\nkey 1 1\nkey Space\n"
    # A random test stopped after one answer.
    "key 2\nkey 2 Esc\nkey Space\n"
    # A directory for a file: error 75.
    "key 3\ntype SUB\nkey Enter\nkey 1\nwait 3\n"
)
PASSES_PER_ROUND = 4
QUESTIONS = "A,1\r\nB,2\r\n\"C, quoted\",1\r\n"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for {pid}")


def read_screen_dump(stream):
    """Reads one screen dump (its header and 25 rows); the rows."""
    header = stream.readline()
    if not header.startswith("--- screen"):
        raise RuntimeError(f"expected a screen dump, got {header!r}")
    return [stream.readline() for _ in range(25)]


def drain(fifo):
    with open(fifo, "rb") as snapshot:
        while snapshot.read(65536):
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--passes", type=int, default=1000)
    parser.add_argument("binary", nargs="?", default="build/tfquiz")
    arguments = parser.parse_args()
    binary = os.path.realpath(arguments.binary)
    rounds = max(2, arguments.passes // PASSES_PER_ROUND)

    with tempfile.TemporaryDirectory(prefix="tfquiz-soak-") as work:
        with open(os.path.join(work, "TF.QST"), "w", newline="") as questions:
            questions.write(QUESTIONS)
        os.mkdir(os.path.join(work, "SUB"))
        fifo = os.path.join(work, "hold.png")
        os.mkfifo(fifo)
        hold = "screen\nsnapshot hold.png\n"
        script = ROUND + hold + ROUND * (rounds - 1) + hold + "key 4\n"
        with open(os.path.join(work, "script"), "w") as file:
            file.write(script)

        environment = {k: v for k, v in os.environ.items() if k not in ("DAT", "DISPLAY")}
        started = time.monotonic()
        program = subprocess.Popen(
            [binary, "--script=script", "--mute"], cwd=work, env=environment,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        samples = []
        for _ in range(2):
            rows = read_screen_dump(program.stdout)
            if "選択" not in rows[22]:
                raise RuntimeError("the menu is not on the screen: " + "".join(rows))
            time.sleep(0.1)  # the program goes on to the snapshot and waits there
            samples.append((status_kib(program.pid, "VmRSS"), status_kib(program.pid, "VmHWM"),
                            time.monotonic() - started))
            drain(fifo)
        rest = program.stdout.read()
        status = program.wait()
        elapsed = time.monotonic() - started
        if status != 0 or rest:
            raise RuntimeError(f"the run ended with status {status}: {rest[:200]!r}")

    passes = rounds * PASSES_PER_ROUND
    (rss_start, hwm_start, t_start), (rss_end, hwm_end, t_end) = samples
    print(f"soak: {passes} passes in {elapsed:.1f} s "
          f"({(t_end - t_start) / (passes - PASSES_PER_ROUND) * 1000:.2f} ms a pass)")
    print(f"  after pass {PASSES_PER_ROUND:4d}: VmRSS {rss_start:7d} KiB, VmHWM {hwm_start:7d} KiB")
    print(f"  after pass {passes:4d}: VmRSS {rss_end:7d} KiB, VmHWM {hwm_end:7d} KiB")
    print(f"  growth: VmRSS {rss_end - rss_start:+d} KiB, VmHWM {hwm_end - hwm_start:+d} KiB")
    print(f"passes={passes} rss_start_kib={rss_start} rss_end_kib={rss_end} "
          f"hwm_start_kib={hwm_start} hwm_end_kib={hwm_end} seconds={elapsed:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
