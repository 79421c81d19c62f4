#!/usr/bin/env python3
"""Fails when content/ is not exactly what its generators write.

    tools/check_content.py [ROOT]

Everything in content/ is generated except the sound recipes (content/sounds/, written by hand):
tools/make_kit.py writes the look kit, then tools/content/make_content.py the scenes, levels and
the rest. This generates into an empty folder that holds only the hand-written files and compares
it with the committed content/, file by file: a hand edit of a generated file, a generated file
not committed, or a committed file no generator writes any more are all reported.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HAND_WRITTEN = ("sounds", "levels")
GENERATORS = ("tools/make_kit.py", "tools/content/make_content.py")


def files_under(root):
    out = set()
    for dirpath, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(dirpath, n), root).replace(os.sep, "/"))
    return out


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    committed = os.path.join(root, "content")
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "content")
        os.makedirs(fresh)
        for d in HAND_WRITTEN:
            shutil.copytree(os.path.join(committed, d), os.path.join(fresh, d))
        env = dict(os.environ, AISLE_CONTENT_ROOT=fresh)
        for g in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(root, g)], env=env, capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{g} failed:\n{run.stdout}{run.stderr}")
                return 1
        want, have = files_under(fresh), files_under(committed)
        problems = [f"content/{f}: generated but not committed (run the generators)" for f in sorted(want - have)]
        problems += [f"content/{f}: committed but no generator writes it (remove it, or make it in a generator)"
                     for f in sorted(have - want)]
        problems += [f"content/{f}: differs from what the generators write (edit the generator, not the file)"
                     for f in sorted(want & have)
                     if not filecmp.cmp(os.path.join(fresh, f), os.path.join(committed, f), shallow=False)]
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} file(s) of content/ differ from a fresh generation (README, Making content)")
        return 1
    print(f"content: all {len(want)} files are exactly what the generators write")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
