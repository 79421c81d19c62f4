#!/usr/bin/env python3
"""The level file reader refuses bad level files with the file and the place, and the generator
goes on with the other levels.

    tools/content/test_levels.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levels  # noqa: E402

GOOD = '''
type = "Fat"
ending = "Monster"
pairs = [
  {at = 20, kind = "Fat"},
  {at = 40, kind = "Dress", big = true},
]
obstacles = [{at = 60, kind = "glass_wall"}]
'''


class ReadText(unittest.TestCase):
    def test_a_good_level_reads_with_its_defaults(self):
        lv = levels.read_text(GOOD, "content/levels/x.toml")
        self.assertEqual(lv["ending"], "Monster")
        self.assertEqual([p["at"] for p in lv["pairs"]], [20.0, 40.0])
        self.assertEqual(lv["pairs"][1], {"at": 40.0, "kind": "Dress", "big": True, "same": False, "positive": False})
        self.assertFalse(lv["squad"])
        self.assertEqual(lv["obstacles"][0]["kind"], "glass_wall")

    def test_bad_levels_name_the_file_and_the_place(self):
        cases = [
            # what is wrong, text, what the message must hold
            ("a typo in a field", GOOD.replace('kind = "Dress"', 'kidn = "Dress"'),
             ["x.toml", "pairs[2] (at 40)", "unknown field 'kidn'"]),
            ("a pair spot past the finish of a short level", 'length = 60\n' + GOOD,
             ["obstacles[1] (at 60)", "off the ramp"]),
            ("a level too long", 'length = 500\n' + GOOD, ["length", "60 to 200"]),
            ("a typo in a setting", GOOD.replace("ending", "endign"), ["x.toml", "unknown field 'endign'"]),
            ("a pair spot past the finish", GOOD.replace("at = 40", "at = 140"),
             ["pairs[2] (at 140)", "off the ramp", "finish at 90"]),
            ("a pair spot off the side", GOOD.replace("{at = 60, kind", "{at = 60, x = 3, kind"),
             ["obstacles[1] (at 60)", "x", "off the ramp"]),
            ("two finales", GOOD + 'ending = "Stairs"\n', ["x.toml", "line 9", "'ending' is given twice"]),
            ("an unknown kind of pair", GOOD.replace('"Fat"}', '"Cake"}'), ["pairs[1] (at 20)", "kind", "expected one of"]),
            ("an unknown obstacle", GOOD.replace("glass_wall", "lava"), ["obstacles[1] (at 60)", "lava"]),
            ("a number as text", GOOD.replace("at = 20", 'at = "20"'), ["pairs[1]", "expected a number"]),
            ("no finale", GOOD.replace('ending = "Monster"', ""), ["missing field 'ending'"]),
            ("broken TOML", GOOD.replace("]", "", 1), ["x.toml"]),
            ("a shortcut without its end", GOOD.replace("glass_wall", "shortcut"), ["obstacles[1] (at 60)", "'to'"]),
        ]
        for what, text, needles in cases:
            with self.subTest(what):
                with self.assertRaises(levels.LevelError) as caught:
                    levels.read_text(text, "content/levels/x.toml")
                for n in needles:
                    self.assertIn(n, str(caught.exception))


class ReadFolder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def put(self, name, text):
        with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_a_bad_or_huge_file_is_left_out_and_the_rest_read_in_name_order(self):
        self.put("02-b.toml", GOOD)
        self.put("01-a.toml", GOOD.replace("Monster", "Wedding"))
        self.put("03-typo.toml", GOOD.replace("at = 20", "att = 20"))
        self.put("04-huge.toml", GOOD + "# padding\n" * (10 * 1024 * 1024 // 10))
        self.put("notes.txt", "not a level")
        got, problems = levels.read_all(self.dir)
        self.assertEqual([lv["file"] for lv in got], ["content/levels/01-a.toml", "content/levels/02-b.toml"])
        self.assertEqual(len(problems), 2)
        self.assertIn("03-typo.toml: pairs[1]: unknown field 'att'", problems[0])
        self.assertIn("04-huge.toml", problems[1])
        self.assertIn("at most", problems[1])

    def test_the_generator_writes_the_good_levels_and_fails_naming_the_bad_one(self):
        root = os.path.join(self.dir, "content")
        os.makedirs(os.path.join(root, "levels"))
        shutil.copytree(os.path.join(HERE, "..", "..", "content", "sounds"), os.path.join(root, "sounds"))
        with open(os.path.join(root, "levels", "01-a.toml"), "w") as f:
            f.write(GOOD)
        with open(os.path.join(root, "levels", "02-bad.toml"), "w") as f:
            f.write(GOOD.replace("at = 40", "at = 95"))
        with open(os.path.join(root, "levels", "03-c.toml"), "w") as f:
            f.write(GOOD)
        run = subprocess.run([sys.executable, os.path.join(HERE, "make_content.py")], capture_output=True, text=True,
                             env=dict(os.environ, AISLE_CONTENT_ROOT=root))
        self.assertEqual(run.returncode, 1)
        self.assertIn("02-bad.toml: pairs[2] (at 95)", run.stderr)
        written = sorted(os.listdir(os.path.join(root, "templates", "Levels")))
        self.assertEqual(written, ["Level 1.json", "Level 2.json"])


if __name__ == "__main__":
    unittest.main()
