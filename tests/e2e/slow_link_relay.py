#!/usr/bin/env python3
"""Runs a command on a terminal of its own behind a link that carries its output at
RATE bytes a second, as a slow serial line or network does; what is typed goes to it
at once. Each piece passed on is logged as "SECONDS TOTAL_BYTES" in LOG.

    slow_link_relay.py RATE LOG COMMAND [ARGUMENT ...]
"""

import fcntl
import os
import pty
import select
import signal
import sys
import termios
import time
import tty


def copy_size(master):
    try:
        size = fcntl.ioctl(sys.stdin.fileno(), termios.TIOCGWINSZ, bytes(8))
        fcntl.ioctl(master, termios.TIOCSWINSZ, size)
    except OSError:
        pass


def main():
    rate = int(sys.argv[1])
    log = open(sys.argv[2], "w", buffering=1)
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[3], sys.argv[3:])
    copy_size(master)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(master))
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    start = time.monotonic()
    total = 0
    # Bytes the link may carry now: it fills at rate, holding at most a tenth of a
    # second, so that nothing is read from the program faster than the link goes.
    allowance = 0.0
    last = start
    try:
        while True:
            now = time.monotonic()
            allowance = min(rate / 10, allowance + (now - last) * rate)
            last = now
            watched = [0]
            if allowance >= 1:
                watched.append(master)
            wait = None if allowance >= 1 else (1 - allowance) / rate
            ready, _, _ = select.select(watched, [], [], wait)
            if 0 in ready:
                typed = os.read(0, 1024)
                if not typed:
                    break
                os.write(master, typed)
            if master in ready:
                try:
                    data = os.read(master, int(allowance))
                except OSError:
                    break
                if not data:
                    break
                allowance -= len(data)
                os.write(1, data)
                total += len(data)
                log.write("%.3f %d\n" % (time.monotonic() - start, total))
    finally:
        termios.tcsetattr(0, termios.TCSAFLUSH, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


main()
