"""What the source checks (check_layers.py, check_statics.py) share: walking the sources below
chosen top folders, the self-test that plants a fault into a copy of the tree and expects it
reported as exactly one problem, and the command line with its report.

A check module gives `problems_of(rel, text)`, a list of problem lines for one file (its path
relative to the root, with forward slashes).
"""
import os
import shutil
import sys
import tempfile


def check_tree(root, tops, endings, problems_of):
    """Every problem `problems_of` finds in the files below root/<top> with one of `endings`."""
    found = []
    for top in tops:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(endings):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    found += problems_of(rel, f.read())
    return found


def self_test(root, tops, check, plants, plant, noun):
    """Plants each (rel, text) of `plants` alone into a copy of root/<tops>, with
    `plant(original, text)` giving the planted file, and expects `check` to report it as one
    problem in that file. The tree itself must be clean."""
    base = check(root)
    if base:
        print("self-test needs a clean tree; it has:\n  " + "\n  ".join(base))
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for top in tops:
            shutil.copytree(os.path.join(root, top), os.path.join(tmp, top))
        for rel, text in plants:
            path = os.path.join(tmp, rel)
            with open(path, encoding="utf-8") as f:
                original = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(plant(original, text))
            found = check(tmp)
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            if len(found) != 1 or rel not in found[0]:
                failures += 1
                print(f"not caught as one problem: {text!r} in {rel}: {found}")
    if failures == 0:
        print(f"self-test: all {len(plants)} planted {noun} caught")
    return 1 if failures else 0


def run(argv, check, run_self_test, failed, passed):
    """The command line of a check: `[ROOT]` checks the tree (default: this checkout),
    `--self-test [ROOT]` runs its self-test. `failed(n)` is the closing line when n problems are
    found, `passed` the line when none are."""
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(argv) > 1 and argv[1] == "--self-test":
        return run_self_test(argv[2] if len(argv) > 2 else here)
    found = check(argv[1] if len(argv) > 1 else here)
    for p in found:
        print(p)
    if found:
        print(failed(len(found)))
        return 1
    print(passed)
    return 0


if __name__ == "__main__":
    sys.exit("source_check.py is a module of the source checks; run check_layers.py or check_statics.py")
