#!/usr/bin/env python3
"""Cache misses of one world frame, from valgrind's cache simulation (for machines whose hardware
counters are out of reach, such as a virtual machine's): runs a frame-scaling benchmark under
callgrind, counts only inside World::Frame, and prints instructions and misses per frame and per
updating component at each size.

    tools/frame-cache-misses.py build/bench/aisle_bench --sizes 1000 10000 100000

The simulated caches default to this machine's data cache (48 KiB) and its L2 (1 MiB) as the last
level; --ll 33554432 simulates the L3 instead. Valgrind models no prefetching: a miss here is a line
the frame had to bring in, whether or not the hardware had fetched it ahead."""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def frames_and_totals(path):
    text = open(path).read()
    names = {}
    for m in re.finditer(r"^c?fn=\((\d+)\)(?: (.*))?$", text, re.M):
        if m.group(2):
            names[m.group(1)] = m.group(2)
    frame_ids = {k for k, v in names.items() if v == "eng::World::Frame(float)"}
    lines = text.split("\n")
    frames = 0
    for i, line in enumerate(lines):
        m = re.match(r"^cfn=\((\d+)\)", line)
        if m and m.group(1) in frame_ids:
            frames += int(re.match(r"calls=(\d+)", lines[i + 1]).group(1))
    events = totals = None
    for line in lines:
        if line.startswith("events:"):
            events = line.split()[1:]
        if line.startswith("summary:"):
            totals = [int(x) for x in line.split()[1:]]
    totals += [0] * (len(events) - len(totals))  # trailing zero counts are left out
    return frames, dict(zip(events, totals))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bench")
    ap.add_argument("--benchmark", default="BM_FrameScalingWithATenthUpdating")
    ap.add_argument("--sizes", nargs="+", type=int, default=[1000, 10000, 100000])
    ap.add_argument("--updating-share", type=float, default=0.1, help="updating components per object")
    ap.add_argument("--min-time", default="0.5", help="benchmark seconds under valgrind: enough frames that the first one, with every Start, weighs little")
    ap.add_argument("--d1", type=int, default=49152)
    ap.add_argument("--ll", type=int, default=1048576)
    args = ap.parse_args()
    print(f"simulated D1 {args.d1 // 1024} KiB, last level {args.ll // 1024} KiB")
    print(f"{'objects':>8} {'frames':>6} {'instr/upd':>10} {'D1 miss/upd':>12} {'LL miss/upd':>12}")
    with tempfile.TemporaryDirectory() as tmp:
        for n in args.sizes:
            out = os.path.join(tmp, f"cg.{n}")
            subprocess.run(["valgrind", "--tool=callgrind", "--cache-sim=yes", f"--D1={args.d1},12,64",
                            "--I1=32768,8,64", f"--LL={args.ll},16,64", "--toggle-collect=eng::World::Frame(float)",
                            f"--callgrind-out-file={out}", args.bench,
                            f"--benchmark_filter={args.benchmark}/{n}$", f"--benchmark_min_time={args.min_time}"],
                           check=True, capture_output=True)
            frames, t = frames_and_totals(out)
            upd = frames * n * args.updating_share
            d1 = t["D1mr"] + t["D1mw"]
            ll = t["DLmr"] + t["DLmw"]
            print(f"{n:>8} {frames:>6} {t['Ir'] / upd:>10.1f} {d1 / upd:>12.2f} {ll / upd:>12.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
