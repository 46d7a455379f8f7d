#!/usr/bin/env python3
"""Reads the benchmark results (JSON) and measures the peak memory of a headless run,
then prints one line per target with its ratio and a tally of the targets met.

Usage: report.py RESULTS.json ZERLO_BINARY PEAK_RSS_TOOL
"""
import json
import os
import subprocess
import sys
import tempfile
import time

MIB = 1024 * 1024
MEMORY_PASSES = 10
MEMORY_LIMIT_MIB = 8
HUGE_SCRIPT_MIB = 100
HUGE_SCRIPT_LIMIT_SECONDS = 60
RECORDING_LIMIT_SECONDS = 10


def medians(path):
    """The median real time of every benchmark (ns per iteration, or per item where the
    benchmark counts items), by its run name."""
    with open(path) as results:
        benchmarks = json.load(results)["benchmarks"]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    found = {}
    for entry in benchmarks:
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") == "median":
            name = entry["run_name"].removesuffix("/manual_time")
            if "items_per_second" in entry:
                found[name] = 1e9 / entry["items_per_second"]
            else:
                found[name] = entry["real_time"] * scale[entry["time_unit"]]
    return found


def ellipse_script(passes):
    lines = [" "]
    for n in range(1, passes + 1):
        lines.append("0.2,0,4,0,0,-1\n" + ("s\n" if n < passes else "n\n"))
    return "".join(lines)


def peak_resident_bytes(zerlo, peak_rss_tool):
    """The largest resident set of a `zerlo --headless` run of ten passes."""
    measured = subprocess.run(
        [peak_rss_tool, zerlo, "--headless", "--type", ellipse_script(MEMORY_PASSES)],
        check=True, capture_output=True, text=True)
    return int(measured.stdout.split()[-1])


def seconds_of_run(command):
    """The wall-clock time of one whole run of a command, which must succeed."""
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def huge_script_seconds(zerlo):
    """A keystroke script of one 100 MB line with no Enter, typed key by key (the tests
    check what it leaves on the screen)."""
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "huge.keys")
        with open(script, "w") as keys:
            keys.write("x" + "7" * (HUGE_SCRIPT_MIB << 20))
        return seconds_of_run([zerlo, "--headless", "--keys", script, "--text", "-"])


def recording_seconds(zerlo):
    """A headless pass recorded on the 386's clock: the recording runs at once, not at the
    386's speed (half a minute)."""
    with tempfile.TemporaryDirectory() as folder:
        return seconds_of_run([zerlo, "--headless", "--pace", "386", "--type", " 0.2,0,4,0,0,-1\n",
                               "--record", os.path.join(folder, "pass.gif")])


def milliseconds(ns):
    return f"{ns / 1e6:.2f} ms"


def per_number(ns):
    return f"{ns:.1f} ns"


def main():
    results, zerlo, peak_rss_tool = sys.argv[1], sys.argv[2], sys.argv[3]
    t = medians(results)
    lines = []

    def target(title, pairs, limit, show):
        """A target met when every pair (measured, reference) keeps within limit × reference."""
        ratios = [measured / reference for measured, reference, _ in pairs]
        detail = "; ".join(f"{label} {show(m)} / {show(r)} = {m / r:.2f}" for m, r, label in pairs)
        met = max(ratios) <= limit
        lines.append((met, f"{title}: {detail} (target <= {limit}): {'met' if met else 'MISSED'}"))

    def pair(measured, reference, label):
        return (t[measured], t[reference], label)

    target("Whole pass, native, against its floor",
           [pair("wholePass/native", "floorOfPass/native", "pass/floor")], 1.5, milliseconds)
    target("Whole pass, portable against native",
           [pair("wholePass/portable", "wholePass/native", "portable/native")], 2, milliseconds)
    target("formatSingle against std::to_chars, per number",
           [pair("formatSingles/grid_native", "toCharsFloats/grid", "grid values"),
            pair("formatSingles/random_native", "toCharsFloats/random", "random singles")],
           1, per_number)
    target("Number scan of a line against std::from_chars",
           [pair("scanLine/short_native", "fromCharsLine/short", "short line"),
            pair("scanLine/long_native", "fromCharsLine/long", "long line")],
           2, per_number)

    peak = peak_resident_bytes(zerlo, peak_rss_tool)
    met = peak <= MEMORY_LIMIT_MIB * MIB
    lines.append((met, f"Peak resident memory of zerlo --headless, {MEMORY_PASSES} passes: "
                       f"{peak / MIB:.2f} MiB (target <= {MEMORY_LIMIT_MIB} MiB): "
                       f"{'met' if met else 'MISSED'}"))

    def within(title, seconds, limit):
        met = seconds <= limit
        lines.append((met, f"{title}: {seconds:.1f} s (target <= {limit} s): "
                           f"{'met' if met else 'MISSED'}"))

    within(f"A {HUGE_SCRIPT_MIB} MB keystroke script typed key by key", huge_script_seconds(zerlo),
           HUGE_SCRIPT_LIMIT_SECONDS)
    within("A headless pass recorded on the 386's clock", recording_seconds(zerlo),
           RECORDING_LIMIT_SECONDS)

    print()
    for _, text in lines:
        print(text)
    met_count = sum(1 for ok, _ in lines if ok)
    print(f"{met_count} targets met, {len(lines) - met_count} missed")


if __name__ == "__main__":
    main()
