#!/usr/bin/env python3
"""Runs every benchmark of a release build and prints one markdown table: each figure,
the project's value, the reference it is measured against (in the same run, or the
fixed period it must fit in) and the ratio of the two.

    bench/report.py BUILD_DIR        (bench/run builds BUILD_DIR first)

A benchmark that is missing or fails gives "n/a" in its rows; the table always prints.
Progress and failures go to standard error, the table to standard output.
"""

import glob
import gzip
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the soak's way of holding the program, shared)

HERE = os.path.dirname(os.path.abspath(__file__))
FRAME_PERIOD_MS = 1000.0 / 60
SWEEP_SECONDS = 1000.0 / 600  # 1000 tones of one step of the 600 Hz timer
TIME_UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def note(message):
    print(message, file=sys.stderr, flush=True)


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value=None, reference=None, unit="", ratio=None, reference_text=None):
        """A row; value and reference in the same unit, None for n/a."""
        if ratio is None and value is not None and reference:
            ratio = value / reference
        shown_reference = reference_text or (fmt(reference, unit) if reference is not None else "n/a")
        self.rows.append((figure, fmt(value, unit), shown_reference,
                          "n/a" if ratio is None else f"{ratio:.3g}"))

    def print(self):
        header = ("figure", "project", "reference", "ratio")
        widths = [max(len(row[i]) for row in self.rows + [header]) for i in range(4)]
        line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
        print(line(header))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for row in self.rows:
            print(line(row))


def fmt(value, unit):
    if value is None:
        return "n/a"
    if unit == "B":
        for size, name in ((1 << 20, "MiB"), (1 << 10, "KiB")):
            if abs(value) >= size:
                return f"{value / size:.3g} {name}"
        return f"{value:.0f} B"
    if unit == "KiB":
        return f"{value:,.0f} KiB"
    if unit == "ms" and abs(value) >= 1000:
        return f"{value / 1000:.4g} s"
    return f"{value:.3g} {unit}".strip()


def run_benchmark(build, name, extra=()):
    """The benchmarks of one Google Benchmark program by name, or None."""
    program = os.path.join(build, "bench", name)
    if not os.access(program, os.X_OK):
        note(f"{name}: not built")
        return None
    note(f"running {name}")
    try:
        done = subprocess.run([program, "--benchmark_format=json", *extra], capture_output=True,
                              text=True, timeout=240)
        results = json.loads(done.stdout)["benchmarks"]
    except (subprocess.SubprocessError, ValueError, KeyError) as failure:
        note(f"{name}: failed ({failure})")
        return None
    found = {}
    for result in results:
        if result.get("run_type", "iteration") != "iteration" or result.get("error_occurred"):
            continue
        found[result["name"].removesuffix("/real_time")] = result
    return found


def real_ms(results, name):
    result = (results or {}).get(name)
    if result is None:
        return None
    return result["real_time"] * TIME_UNIT_MS[result.get("time_unit", "ns")]


def counter(results, name, key):
    result = (results or {}).get(name)
    return None if result is None or key not in result else float(result[key])


def largest_bank(path):
    """The largest legal bank: 1000 texts of 32,000 bytes, each with its answer."""
    pattern = "あいうえお ABC def 0123 日本語 ".encode("cp932")
    text = pattern * (32000 // len(pattern))
    text += b"x" * (32000 - len(text))  # whole characters, then single bytes
    with open(path, "wb") as bank:
        for number in range(1, 1001):
            bank.write(text + b",%d\r\n" % (number % 2 + 1))
    return os.path.getsize(path)


def run_headless(binary, directory, script):
    """Runs a headless script in directory; its output and exit status."""
    with open(os.path.join(directory, "script"), "w") as file:
        file.write(script)
    environment = {k: v for k, v in os.environ.items() if k not in ("DAT", "DISPLAY")}
    done = subprocess.run([binary, "--script=script", "--mute"], cwd=directory, env=environment,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          encoding="utf-8", timeout=60)
    return done.stdout, done.returncode


def whole_program_memory(binary, table):
    """What the largest bank costs the running program: its resident set at the menu,
    then at the first question of the bank, and the peak between them."""
    held = "tfquiz's memory for the largest bank (VmRSS at question 1 - at the menu)"
    peak = "tfquiz's peak over that load (VmHWM at question 1 - VmRSS at the menu)"
    samples = None
    if os.access(binary, os.X_OK):
        with tempfile.TemporaryDirectory(prefix="tfquiz-bench-") as work:
            size = largest_bank(os.path.join(work, "TF.QST"))
            try:
                samples, status = soak.run_with_holds(binary, work, ["", "key 1\n"], "")
                if status != 3 or "○か×か" not in "".join(samples[1][0]):
                    note(f"loading the largest bank: status {status}")
                    samples = None
            except (RuntimeError, OSError) as failure:
                note(f"loading the largest bank: {failure}")
                samples = None
    if samples is None:
        table.add(held + " vs the file size")
        table.add(peak + " vs the file size")
        return
    (_, menu_rss, _, _), (_, question_rss, question_hwm, _) = samples
    table.add(held + " vs the file size", (question_rss - menu_rss) * 1024.0, size, "B")
    table.add(peak + " vs the file size", (question_hwm - menu_rss) * 1024.0, size, "B")


def closing_sweep(binary, table):
    """The tone sweep that closes the title screen, from a headless sound dump."""
    figure = "title's closing sweep on the timeline vs 1000/600 s"
    if not os.access(binary, os.X_OK):
        table.add(figure)
        return
    with tempfile.TemporaryDirectory(prefix="tfquiz-bench-") as work:
        # No question file: after the sweep comes the error's beep, and the dump.
        out, status = run_headless(binary, work, "key 1\nsound\n")
    tones = []  # (start, frequency, full length) of each line of the dump
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4 and not line.startswith("---"):
            start, frequency, _, length = map(float, fields)
            tones.append((start, frequency, length))
    # The sweep's tones fall from 1050 Hz to 51 Hz, one step of the timer each.
    sweep = [t for t in tones if 51 <= t[1] <= 1050 and t[2] < 0.01]
    if len(sweep) != 1000:
        note(f"closing sweep: {len(sweep)} tones found, not 1000 (status {status})")
        table.add(figure)
        return
    seconds = sweep[-1][0] + sweep[-1][2] - sweep[0][0]
    table.add(figure, seconds * 1000, SWEEP_SECONDS * 1000, "ms")


def idle_cpu(script, binary, front_end, table):
    """CPU time over seconds of waiting, from an idle CPU script of a front end."""
    figure = f"CPU while waiting, {front_end}"
    path = os.path.join(HERE, script)
    if not os.path.exists(path) or not os.access(binary, os.X_OK):
        note(f"{script}: missing")
        table.add(figure + " (5 s at the menu) vs 5 s wall")
        return
    note(f"running {script}")
    # In a session of its own, so that on a timeout the display server and the program
    # it started go too.
    child = subprocess.Popen(["sh", path, binary], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, start_new_session=True)
    try:
        out, err = child.communicate(timeout=90)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        out, err = child.communicate()
        note(f"{script}: still running after 90 s, stopped")
    done = subprocess.CompletedProcess(child.args, child.returncode, out, err)
    lines = []
    for line in done.stdout.splitlines():
        found = re.match(r"\s*(.*?)\s+([\d.]+) ms CPU in ([\d.]+) s", line)
        if found:
            lines.append((found.group(1), float(found.group(2)), float(found.group(3))))
    if not lines:
        note(f"{script}: no figures (status {done.returncode}): {done.stderr.strip()[:300]}")
        table.add(figure + " (5 s at the menu) vs 5 s wall")
        return
    for what, cpu_ms, seconds in lines:
        table.add(f"{figure}: {what} vs {seconds:g} s wall", cpu_ms, seconds * 1000, "ms")


WEB_SITE_GOAL_BYTES = 1.5 * 1024 * 1024
WEB_FIRST_FRAME_GOAL_MS = 1000.0
WEB_IDLE_CPU_GOAL_MS = 30.0


def web_page_rows(build, table):
    """The web page: its gzipped size, navigation to its first frame and its CPU at the
    menu, in Debian's headless Chromium (tools/build-web, bench/web_page.mjs)."""
    size_row = "transfer size of the web page, gzipped, vs its goal of 1.5 MiB"
    first_frame_row = "web page: navigation to the first frame, headless Chromium, vs 1 s"
    idle_row = "web page: renderer CPU while waiting at the menu 5 s vs its goal 30 ms"
    sounds_row = "web page: renderer CPU at the menu 5 s after a test's sounds vs its goal 30 ms"
    blank_row = "web page: renderer CPU at the menu 5 s vs a blank page's 5 s, in turn"
    gpu_row = "web page: GPU process CPU at the menu 5 s vs a blank page's 5 s, in turn"
    site = os.path.join(build, "web-site")
    note("building the web page (tools/build-web)")
    built = subprocess.run([os.path.join(HERE, "..", "tools", "build-web"), site],
                           capture_output=True, text=True)
    if built.returncode != 0:
        note(f"tools/build-web failed: {built.stderr.strip()[-300:]}")
        for row in (size_row, first_frame_row, idle_row, sounds_row, blank_row, gpu_row):
            table.add(row)
        return
    gzipped = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as served:
            gzipped += len(gzip.compress(served.read(), compresslevel=9))
    table.add(size_row, gzipped, WEB_SITE_GOAL_BYTES, "B")
    tests = os.path.join(HERE, "..", "tests", "web")
    if not os.path.isdir(os.path.join(tests, "node_modules", "playwright-core")):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=tests,
                       capture_output=True)
    note("running bench/web_page.mjs")
    try:
        run = subprocess.run(["node", os.path.join(HERE, "web_page.mjs")], capture_output=True,
                             text=True, timeout=300, env={**os.environ, "TF_SITE_DIR": site})
        figures = json.loads(run.stdout.strip().splitlines()[-1])
    except (subprocess.TimeoutExpired, IndexError, ValueError, OSError) as failure:
        note(f"bench/web_page.mjs: no figures: {failure}")
        figures = {}
    table.add(first_frame_row, figures.get("firstFrameMs"), WEB_FIRST_FRAME_GOAL_MS, "ms")
    table.add(idle_row, figures.get("idleCpuMs"), WEB_IDLE_CPU_GOAL_MS, "ms")
    table.add(sounds_row, figures.get("afterSoundsCpuMs"), WEB_IDLE_CPU_GOAL_MS, "ms")
    table.add(blank_row, figures.get("idleCpuMs"), figures.get("blankCpuMs"), "ms")
    table.add(gpu_row, figures.get("idleGpuProcessMs"), figures.get("blankGpuProcessMs"), "ms")


def soak_rows(binary, table):
    figures = (("soak: VmRSS after 1000 passes vs after 100", "rss_end_kib", "rss_warm_kib"),
               ("soak: VmHWM after 1000 passes vs after 100", "hwm_end_kib", "hwm_warm_kib"),
               ("soak: VmRSS after 1000 passes vs after the first 4", "rss_end_kib", "rss_first_kib"))
    values = {}
    if os.access(binary, os.X_OK):
        note("running soak.py")
        try:
            done = subprocess.run([sys.executable, os.path.join(HERE, "soak.py"), "--passes", "1000",
                                   binary], capture_output=True, text=True, timeout=120)
            last = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else ""
            values = dict(pair.split("=") for pair in last.split() if "=" in pair)
            if done.returncode != 0:
                note(f"soak.py: {done.stderr.strip()[-300:]}")
                values = {}
        except (subprocess.SubprocessError, ValueError) as failure:
            note(f"soak.py: {failure}")
    for figure, end, start in figures:
        if values:
            table.add(figure, float(values[end]), float(values[start]), "KiB")
        else:
            table.add(figure)


def main():
    if len(sys.argv) != 2:
        note(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    binary = os.path.join(build, "tfquiz")
    started = time.monotonic()
    table = Table()
    claimed = set()

    loader = run_benchmark(build, "question_loader_bench")
    # Each round of the benchmark loads the file and scans it, one after the other.
    paired = "BM_LoadPairedWithScan/manual_time"
    table.add("loading the largest bank (1000 × 32,000 bytes) vs a memchr scan of the file "
              "in the same round", real_ms(loader, paired),
              counter(loader, paired, "scan_ms"), "ms")
    peak_share = counter(loader, "BM_LoadLargestFile", "peak_rss_over_file")
    bank_bytes = 1000 * (32000 + 4)  # the loader benchmark's file: text, comma, digit, CR LF
    table.add("peak memory of that load (loader alone, fresh process) vs the file size",
              None if peak_share is None else peak_share * bank_bytes, bank_bytes, "B")
    again_share = counter(loader, "BM_LoadLargestFile", "second_load_peak_rss_over_file")
    table.add("peak memory of loading it again over the first (fresh process) vs the file size",
              None if again_share is None else again_share * bank_bytes, bank_bytes, "B")
    claimed |= {("question_loader_bench", n)
                for n in ("BM_LoadLargestFile", "BM_ScanLineEnds", paired)}
    whole_program_memory(binary, table)

    compose = run_benchmark(build, "compose_frame_bench")
    scenes = {"BM_ComposeFrame/scene:0": "composing a frame (window) of the menu",
              "BM_ComposeFrame/scene:1": "composing a frame (window) of a question",
              "BM_ComposeFrame/scene:2": "composing a frame (window) of the results",
              "BM_ComposeFrameOfABannerStep": "composing a frame (window) of a banner step",
              "BM_WindowFrame/iterations:120":
                  "a window frame composed, converted and presented (dummy video)"}
    for name, what in scenes.items():
        table.add(f"{what} vs 60 Hz frame period", real_ms(compose, name), FRAME_PERIOD_MS, "ms")
        claimed.add(("compose_frame_bench", name))

    terminal = run_benchmark(build, "terminal_frame_bench")
    colours = {"": "", "/truecolor:1": ", truecolor", "/truecolor:0": ", 256 colours"}
    for name, what, budget in (("BM_FrameAfterAnAnswerKey", "after an answer", 4096),
                               ("BM_FullRedrawOfTheMenu", "in full (the menu)", 65536),
                               ("BM_FrameOfABannerStep", "of a banner step", None)):
        variants = [v for v in colours if name + v in (terminal or {})] or [""]
        for variant in variants:
            full = name + variant
            table.add(f"writing a terminal frame {what}{colours[variant]} vs 60 Hz frame period",
                      real_ms(terminal, full), FRAME_PERIOD_MS, "ms")
            if budget:
                table.add(f"bytes of a terminal frame {what}{colours[variant]} vs its budget",
                          counter(terminal, full, "bytes"), budget, "B")
            claimed.add(("terminal_frame_bench", full))

    pixels = run_benchmark(build, "terminal_pixels_bench")
    for protocol, variant in (("sixel", "/kitty:0"), ("kitty", "/kitty:1")):
        for name, what, budget in (("BM_PixelFrameAfterAnAnswerKey", "after an answer", 65536),
                                   ("BM_PixelFullFrameOfTheMenu", "in full (the menu)", None)):
            full = name + variant
            table.add(f"composing and encoding a {protocol} frame {what} vs 4 ms",
                      real_ms(pixels, full), 4.0, "ms")
            table.add(f"bytes of a {protocol} frame {what} vs "
                      + ("its budget" if budget else "the cells' budget of a full frame"),
                      counter(pixels, full, "bytes"), budget or 65536, "B")
            claimed.add(("terminal_pixels_bench", full))

    symbols = run_benchmark(build, "symbol_fit_bench")
    for scene, what in ((0, "the menu"), (1, "a question"), (2, "a banner step")):
        quadrant = f"BM_QuadrantFit/scene:{scene}"
        for variant, kind in ((0, "block elements"), (1, "quadrants and halves")):
            chafa = f"BM_ChafaBlockSymbols/scene:{scene}/symbols:{variant}"
            table.add(f"pixel error of libchafa's {kind} vs the quadrant fit's, {what}",
                      counter(symbols, chafa, "error"), counter(symbols, quadrant, "error"), "")
            claimed.add(("symbol_fit_bench", chafa))
        claimed.add(("symbol_fit_bench", quadrant))

    startup = run_benchmark(build, "startup_bench")
    table.add("start-up to the first frame, headless (tfquiz --script) vs starting /bin/true",
              real_ms(startup, "BM_HeadlessStartUpToFirstScreen"),
              real_ms(startup, "BM_BareProcessStart"), "ms")
    claimed |= {("startup_bench", n) for n in ("BM_HeadlessStartUpToFirstScreen", "BM_BareProcessStart")}
    # Each against /bin/true started in the same run (the goal of the window: 80 ms).
    for name, what in (("BM_WindowFirstFrame/with_sound/iterations:20/manual_time",
                        "the window on Xvfb, with a sound device"),
                       ("BM_WindowFirstFrame/without_sound/iterations:20/manual_time",
                        "the window on Xvfb, without a sound device"),
                       ("BM_TerminalFirstFrame/iterations:20/manual_time",
                        "the terminal (a pseudo-terminal, with sound)")):
        table.add(f"start-up to the first frame, {what}, vs starting /bin/true",
                  real_ms(startup, name), real_ms(startup, "BM_BareProcessStart"), "ms")
        claimed.add(("startup_bench", name))

    keys = run_benchmark(build, "window_key_bench")
    at_scale = {scale: real_ms(keys, f"BM_WindowKeyToPicture/scale:{scale}/iterations:20/manual_time")
                for scale in (1, 3)}
    table.add("window on Xvfb: key to picture at scale 1 (the menu's 3, one cell) vs 60 Hz frame "
              "period", at_scale[1], FRAME_PERIOD_MS, "ms")
    table.add("window on Xvfb: key to picture at scale 3 vs at scale 1 (goal: 1.5)", at_scale[3],
              at_scale[1], "ms")
    claimed |= {("window_key_bench", f"BM_WindowKeyToPicture/scale:{scale}/iterations:20/manual_time")
                for scale in (1, 3)}

    idle_cpu("idle_cpu_window.sh", binary, "window", table)
    idle_cpu("idle_cpu_terminal.sh", binary, "terminal", table)
    closing_sweep(binary, table)
    web_page_rows(build, table)
    soak_rows(binary, table)

    # Every other benchmark of the project still gets its row.
    known = {"question_loader_bench", "compose_frame_bench", "terminal_frame_bench", "startup_bench",
             "terminal_pixels_bench", "symbol_fit_bench", "window_key_bench"}
    for program in sorted(glob.glob(os.path.join(build, "bench", "*_bench"))):
        name = os.path.basename(program)
        results = {"question_loader_bench": loader, "compose_frame_bench": compose,
                   "terminal_frame_bench": terminal, "startup_bench": startup,
                   "terminal_pixels_bench": pixels, "symbol_fit_bench": symbols,
                   "window_key_bench": keys}.get(name)
        if name not in known:
            results = run_benchmark(build, name)
        for benchmark in results or {}:
            if (name, benchmark) not in claimed:
                table.add(f"{name}: {benchmark}", real_ms(results, benchmark), None, "ms",
                          reference_text="—")

    table.print()
    note(f"bench/run: {time.monotonic() - started:.0f} s of measuring")
    return 0


if __name__ == "__main__":
    sys.exit(main())
