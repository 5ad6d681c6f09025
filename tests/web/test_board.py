"""The board in the page, pixel for pixel the desktop's drawing of the same
game at the same device pixel ratio, over a table of boards: every tile
pixel an f x f block, the marker the same circle, the goal and the value 9
as the desktop shows them, and on a board larger than the page the part in
sight after the view has followed the player."""

import os
import subprocess
import unittest

import browser

SITE = os.environ["VRANGSTI_WEB_SITE"]
REFERENCE = os.environ["VRANGSTI_WEB_REFERENCE"]
CTRL, ENTER = 17, 13
WIDTH, HEIGHT = 640, 480  # the browser's window, CSS pixels


def large(size, column, row, keys):
    # Arrows to the right, the goal at the far corner.
    cells = ["1"] * (size * size)
    cells[-1] = "0"
    return ("%d,%d,%d\n" % (size, column, row)) + "".join(cells) + "\n", keys


# name: (level file, key codes pressed)
BOARDS = {
    # The values 1 to 9 and the goal, the player above the goal.
    "every-value": ("4,2,2\n1234567890123456\n", []),
    # The marker over an arrow that covers its lowest row.
    "marker-covered": ("3,1,1\n311311310\n", [CTRL]),
    # The marker in the bottom row, which nothing covers, after a turn.
    "bottom-row": ("3,1,3\n999999160\n", [ENTER]),
    # Boards larger than the page: the view has followed the player from
    # the start far in, and on along a few steps to the right.
    "large-195": large(195, 60, 150, [CTRL] * 12),
    "large-2000": large(2000, 1500, 1990, [CTRL] * 2),
}


class BoardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = browser.Site(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def compare(self, chromium, name, text, keys):
        ratio = chromium.ratio
        folder = self.site.levels("%s-%d" % (name, ratio), {1: text})
        page = chromium.page()
        try:
            page.open(self.site.url(folder), limit=60)
            for key in keys:
                page.key("Control" if key == CTRL else "Enter")
            shown = page.board()
            self.assertEqual(page.problems, [])
        finally:
            page.close()
        # The canvas is the part in sight and no more, its pixels each f x f
        # device pixels.
        self.assertEqual((shown["deviceWidth"], shown["deviceHeight"]),
                         (shown["width"] * ratio, shown["height"] * ratio))
        self.assertLessEqual(shown["width"], WIDTH)
        self.assertLessEqual(shown["height"], HEIGHT)
        drawn = subprocess.run(
            [REFERENCE, "board", os.path.join(self.site.root, folder), str(ratio),
             str(shown["left"] * ratio), str(shown["top"] * ratio), str(shown["deviceWidth"]),
             str(shown["deviceHeight"])] + [str(key) for key in keys],
            stdout=subprocess.PIPE, check=True, timeout=120).stdout
        width, height, pixels = browser.read_ppm(drawn)
        self.assertEqual((width, height), (shown["deviceWidth"], shown["deviceHeight"]))
        if pixels != shown["pixels"]:
            first = next(i for i in range(len(pixels)) if pixels[i] != shown["pixels"][i]) // 3
            self.fail("%s at ratio %d: device pixel %d,%d of the part at %d,%d differs: page %s, desktop %s"
                      % (name, ratio, first % width, first // width, shown["left"], shown["top"],
                         tuple(shown["pixels"][first * 3:first * 3 + 3]), tuple(pixels[first * 3:first * 3 + 3])))
        return shown

    def test_boards_at_ratios_one_and_two(self):
        for ratio in (1, 2):
            chromium = browser.Browser(ratio, width=WIDTH, height=HEIGHT)
            try:
                for name, (text, keys) in BOARDS.items():
                    with self.subTest(board=name, ratio=ratio):
                        shown = self.compare(chromium, name, text, keys)
                        if name.startswith("large"):
                            # Scrolled to the player's cell.
                            self.assertGreater(shown["left"], 0)
                            self.assertGreater(shown["top"], 0)
            finally:
                chromium.close()

    def test_screen_shows_the_canvas_as_it_is(self):
        # What the page shows on the screen at ratio 2 is the canvas's own
        # pixels, unscaled and unsmoothed: around the marker of level 1.
        chromium = browser.Browser(2, width=500, height=400)
        try:
            page = chromium.page()
            page.open(self.site.url())
            shown = page.board()
            left, top, _, _ = page.box(".main canvas")
            # The player's cell of the shipped level 1, column 1, row 3.
            width, height, pixels = page.screenshot(left, top + 2 * 41, 43, 41)
        finally:
            chromium.close()
        self.assertEqual((width, height), (86, 82))
        stride = shown["deviceWidth"] * 3
        for y in range(height):
            row = shown["pixels"][(2 * 82 + y) * stride:(2 * 82 + y) * stride + width * 3]
            self.assertEqual(pixels[y * width * 3:(y + 1) * width * 3], row, "row %d" % y)


if __name__ == "__main__":
    unittest.main()
