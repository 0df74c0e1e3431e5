#!/usr/bin/env python3
"""Soak: one headless run of many passes through the menu, with errors, tests and file
changes, and the memory of the process measured after the first round of passes,
after a tenth of the run and at the end. A program that keeps what it no longer needs
grows between the last two.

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


def run_with_holds(binary, work, segments, ending, arguments=()):
    """Runs the script segments in work, the program held after each of them while its
    memory is read. Returns [(rows of the screen, VmRSS KiB, VmHWM KiB, seconds since
    the start)] per hold and the exit status; the output after the last hold must be
    empty. The holds take turns between two FIFOs: the program leaves one hold while
    our end of its FIFO may still be open, and must not find it open at the next."""
    fifos = [os.path.join(work, f"hold-{i}.png") for i in range(2)]
    for fifo in fifos:
        if not os.path.exists(fifo):
            os.mkfifo(fifo)
    with open(os.path.join(work, "script"), "w") as file:
        for number, segment in enumerate(segments):
            file.write(segment + f"screen\nsnapshot hold-{number % 2}.png\n")
        file.write(ending)
    environment = {k: v for k, v in os.environ.items() if k not in ("DAT", "DISPLAY")}
    started = time.monotonic()
    program = subprocess.Popen(
        [binary, "--script=script", "--mute", *arguments], cwd=work, env=environment,
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True, encoding="utf-8")
    samples = []
    try:
        for number in range(len(segments)):
            rows = read_screen_dump(program.stdout)
            time.sleep(0.1)  # the program goes on to the snapshot and waits there
            samples.append((rows, status_kib(program.pid, "VmRSS"),
                            status_kib(program.pid, "VmHWM"), time.monotonic() - started))
            drain(fifos[number % 2])
        rest = program.stdout.read()
    finally:
        if program.poll() is None and len(samples) < len(segments):
            program.kill()
    status = program.wait()
    if rest:
        raise RuntimeError(f"unexpected output after the last hold: {rest[:200]!r}")
    return samples, status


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
        # Measured after the first round, after a tenth of the run and at the end. A
        # hold before the first pass comes first: writing its snapshot settles the
        # heap that the snapshots themselves need, which would otherwise show as
        # growth of a few hundred KiB over the first holds.
        warm_rounds = max(1, rounds // 10)
        counts = [1, warm_rounds, rounds]
        segments = [""] + [ROUND * (count - before) for before, count in zip([0] + counts, counts)]
        started = time.monotonic()
        samples, status = run_with_holds(binary, work, segments, "key 4\n")
        samples = samples[1:]
        elapsed = time.monotonic() - started
    if status != 0:
        raise RuntimeError(f"the run ended with status {status}")
    for rows, *_ in samples:
        if "選択" not in rows[22]:
            raise RuntimeError("the menu is not on the screen: " + "".join(rows))

    passes = [count * PASSES_PER_ROUND for count in counts]
    rss = [sample[1] for sample in samples]
    hwm = [sample[2] for sample in samples]
    seconds = [sample[3] for sample in samples]
    print(f"soak: {passes[-1]} passes in {elapsed:.1f} s "
          f"({(seconds[-1] - seconds[0]) / (passes[-1] - passes[0]) * 1000:.2f} ms a pass)")
    for count, resident, peak in zip(passes, rss, hwm):
        print(f"  after pass {count:5d}: VmRSS {resident:7d} KiB, VmHWM {peak:7d} KiB")
    print(f"  growth from pass {passes[1]} to {passes[2]}: VmRSS {rss[2] - rss[1]:+d} KiB, "
          f"VmHWM {hwm[2] - hwm[1]:+d} KiB")
    print(f"passes={passes[2]} warm_passes={passes[1]} rss_first_kib={rss[0]} "
          f"rss_warm_kib={rss[1]} rss_end_kib={rss[2]} hwm_first_kib={hwm[0]} "
          f"hwm_warm_kib={hwm[1]} hwm_end_kib={hwm[2]} seconds={elapsed:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
