#!/usr/bin/env python3
"""Runs the same benchmarks of two builds of aisle_bench side by side, in alternating rounds, and
prints the best time of each with their ratio, plus how each benchmark family grows from one
argument to the next (the scaling curve).

    tools/bench-pair.py OLD/aisle_bench NEW/aisle_bench --filter 'BM_FrameScaling' --rounds 5

Alternating rounds in one run keep a busy machine's drift out of the comparison: both builds
see the same load. Prefix with `taskset -c N` to pin it to one core."""
import argparse
import json
import re
import subprocess
import sys


def run(binary, pattern, min_time, counter):
    out = subprocess.run(
        [binary, f"--benchmark_filter={pattern}", f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}  # to microseconds
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    if counter:  # a counter the benchmark reports instead of its time (in its own unit)
        return {b["name"]: b[counter] for b in rows if counter in b}
    return {b["name"]: b["real_time"] * scale[b["time_unit"]] for b in rows}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--filter", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--min-time", default="0.2")
    ap.add_argument("--counter", help="compare this counter of the benchmarks instead of their wall time")
    args = ap.parse_args()
    best = {"old": {}, "new": {}}
    for r in range(args.rounds):
        order = [("old", args.old), ("new", args.new)] if r % 2 == 0 else [("new", args.new), ("old", args.old)]
        for label, binary in order:
            for name, t in run(binary, args.filter, args.min_time, args.counter).items():
                best[label][name] = min(t, best[label].get(name, float("inf")))
    names = [n for n in best["old"] if n in best["new"]]
    print(f"best of {args.rounds} alternating rounds ({args.counter or 'wall time, us'})")
    print(f"{'benchmark':60} {'old':>10} {'new':>10} {'new/old':>8}")
    for n in names:
        o, w = best["old"][n], best["new"][n]
        print(f"{n:60} {o:10.3f} {w:10.3f} {w / o:8.2f}")
    # Growth from one argument to the next, per family (BM_X/1000 -> BM_X/10000 ...).
    families = {}
    for n in names:
        m = re.match(r"(.*)/(\d+)$", n)
        if m:
            families.setdefault(m.group(1), []).append((int(m.group(2)), n))
    for fam, args_ in families.items():
        args_.sort()
        for (a, na), (b, nb) in zip(args_, args_[1:]):
            print(f"{fam}: {a} to {b} (x{b / a:g}): old x{best['old'][nb] / best['old'][na]:.1f}, "
                  f"new x{best['new'][nb] / best['new'][na]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
