#!/usr/bin/env python3
"""Fails when the game binary links, at load time, a library that it opens only when needed.

libcurl (the web client) and SDL2_mixer (sound) each bring a dozen or more libraries of their
own; the game opens them after its first frame (CurlLibrary, MixerLibrary), so linking them
again would quietly put their loading back in front of the first frame.

    tools/check_startup_libs.py BINARY
"""
import subprocess
import sys

OPENED_LATER = ("libcurl", "libSDL2_mixer")


def needed(binary):
    out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"check_startup_libs: cannot read {binary}: {out.stderr.strip()}")
    return [line.split("[", 1)[1].rstrip("]") for line in out.stdout.splitlines() if "(NEEDED)" in line]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    libs = needed(sys.argv[1])
    wrong = [lib for lib in libs if lib.startswith(OPENED_LATER)]
    if wrong:
        print(f"{sys.argv[1]} links {', '.join(wrong)} at load time; it is opened when first needed instead")
        return 1
    print(f"{len(libs)} libraries linked at load time, none of them opened later: {' '.join(libs)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
