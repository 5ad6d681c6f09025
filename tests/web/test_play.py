"""Playing in the page: levels one after another to the completion message
and the end, with either Ctrl key, either Enter key and held keys; and every
broken level file of the tests' table, a missing level and an HTTP error,
each ending the game as on the desktop."""

import os
import subprocess
import tempfile
import unittest

import browser
from gamepage import COMPLETION, ended, message, wait_ended, wait_message, windows

SITE = os.environ["VRANGSTI_WEB_SITE"]
REFERENCE = os.environ["VRANGSTI_WEB_REFERENCE"]


class PlayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = browser.Site(SITE)
        cls.chromium = browser.Browser(1, width=800, height=600)

    @classmethod
    def tearDownClass(cls):
        cls.chromium.close()
        cls.site.close()

    def open(self, levels):
        page = self.chromium.page()
        self.addCleanup(page.close)
        page.open(self.site.url(levels))
        return page

    def width(self, page):
        return windows(page)["main"]["width"]

    def test_levels_to_the_end(self):
        folder = self.site.levels("three", {
            1: "3,1,1\n110999999\n",  # right, right: the goal
            2: "2,1,1\n1390\n",  # right, then turn down on the 3, down: the goal
            3: "1,1,1\n0\n",  # on the goal: any key completes it
        })
        page = self.open(folder)
        # The window fits each board: 43 n + 25 pixels across.
        self.assertEqual(self.width(page), 3 * 43 + 25)
        page.key("Control")
        self.assertEqual(self.width(page), 3 * 43 + 25)
        page.key("Control", repeat=True)  # a held key's repeat is a press
        self.assertEqual(self.width(page), 2 * 43 + 25)
        page.key("ControlRight")
        page.key("Control")  # refused at the right edge: nothing happens
        self.assertEqual(self.width(page), 2 * 43 + 25)
        page.key("NumpadEnter")
        page.key("Control")
        self.assertEqual(self.width(page), 1 * 43 + 25)
        self.assertIsNone(message(page))
        page.key("A")
        # Level 4 is missing: the message over the board, then the end.
        self.assertEqual(wait_message(page), COMPLETION)
        self.assertTrue(windows(page)["main"]["shown"])
        page.key("Control")  # the message takes the keys
        self.assertEqual(message(page), COMPLETION)
        page.key("Enter")
        wait_ended(page)
        page.key("Control")
        self.assertTrue(ended(page))
        # Each level read once, and level 4 asked for.
        levels = [path for path in self.site.paths if path.startswith("/" + folder + "/")]
        self.assertEqual(levels, ["/%s/Level%d.dat" % (folder, n) for n in (1, 2, 3, 4)])
        self.assertEqual(page.problems, [])

    def test_broken_levels_end_the_game(self):
        with tempfile.TemporaryDirectory() as made:
            subprocess.run([REFERENCE, "bad-levels", made], check=True, timeout=60)
            rows = {name[:-4]: open(os.path.join(made, name), "rb").read() for name in sorted(os.listdir(made))}
        self.assertGreater(len(rows), 10)
        for name, text in rows.items():
            with self.subTest(level=name):
                # Level 1 is done in one step; the broken file is level 2.
                page = self.open(self.site.levels("bad-" + name, {1: "2,1,1\n1099\n", 2: text}))
                self.assertIsNone(message(page))
                page.key("Control")
                self.assertEqual(wait_message(page), COMPLETION)
                page.key("Space")
                wait_ended(page)

    def test_no_first_level_shows_only_the_message(self):
        for name, levels in (("missing", self.site.levels("none", {2: "1,1,1\n0\n"})),
                             ("http-error", "status/500"), ("forbidden", "status/403"),
                             ("other-site", "http://localhost:1/levels")):
            with self.subTest(case=name):
                page = self.open(levels)
                self.assertEqual(wait_message(page), COMPLETION)
                self.assertFalse(windows(page)["main"]["shown"])
                page.key("Enter")
                wait_ended(page)
                self.assertTrue(all(url.startswith(self.site.origin) for url in page.requests), page.requests)


if __name__ == "__main__":
    unittest.main()
