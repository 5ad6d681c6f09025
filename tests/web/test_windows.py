"""The page's windows: the main window with its title, menus and commands,
the rules window beside it with its keys, the About message, the end by
"Avslutt" and by the close button, and what the page may fetch and show."""

import os
import unittest

import browser
from gamepage import board_pixels, choose, click_title_button, ended, menu, message, press_ok, wait_message, windows

SITE = os.environ["VRANGSTI_WEB_SITE"]
RULES = ("Målet i dette spillet er å komme til den svarte flekken mitt på brettet. Du er den røde sirkelen. "
         "Du kan bevege deg i den retningen pilen viser i begynnelsen. Når du beveger deg kommer du til en ny "
         "pil. Du kan enten gå videre den samme veien eller trykke på Enter. Da vil du reise i den retningen "
         "den nye pilen viser. Du kan ikke gå utenfor brettet. Du går med Ctrl - knappen")
# A level where Ctrl moves the player along the top row, far from the goal.
LEVEL = "4,1,1\n1111999999999990\n"


class WindowsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = browser.Site(SITE)
        cls.chromium = browser.Browser(1, width=900, height=600)
        cls.levels = cls.site.levels("windows", {1: LEVEL})

    @classmethod
    def tearDownClass(cls):
        cls.chromium.close()
        cls.site.close()

    def open(self):
        page = self.chromium.page()
        self.addCleanup(page.close)
        page.open(self.site.url(self.levels))
        return page

    def assert_keys_reach_the_board(self, page, reach):
        before = board_pixels(page)
        page.key("Control")
        if reach:
            self.assertNotEqual(board_pixels(page), before, "Ctrl did not move the player")
        else:
            self.assertEqual(board_pixels(page), before, "Ctrl moved the player")

    def test_main_window_and_menus(self):
        page = self.open()
        self.assertEqual(page.evaluate("document.title"), "Vrangsti")
        main = windows(page)["main"]
        self.assertEqual((main["title"], main["active"]), ("Vrangsti", True))
        # 43 n + 25 by 41 n + 63 2/3 pixels for n = 4, the inside under the
        # title bar and the menu bar.
        self.assertEqual((main["width"], main["height"]), (4 * 43 + 25, 4 * 41 + 64))
        self.assertEqual(page.evaluate("[...document.querySelectorAll('.menubar > div')].map(e => e.textContent)"),
                         ["Fil", "Hjelp"])
        self.assertEqual(menu(page, "Fil"), ["Nytt spill", "Start level på nytt", None, "Avslutt"])
        # While a menu is open the keys do not reach the board.
        self.assert_keys_reach_the_board(page, False)
        self.assertEqual(menu(page, "Hjelp"), ["Hvordan spiller jeg dette spillet?", "Om spillet"])
        page.key("Escape")
        self.assertEqual(page.evaluate("document.querySelectorAll('.menu').length"), 0)
        start = board_pixels(page)
        self.assert_keys_reach_the_board(page, True)
        choose(page, "Fil", "Start level på nytt")
        self.assertEqual(board_pixels(page), start)
        page.key("Control")
        choose(page, "Fil", "Nytt spill")
        self.assertEqual(board_pixels(page), start)
        self.assertEqual(page.problems, [])

    def test_restart_reads_the_file_anew(self):
        page = self.open()
        self.site.levels("windows", {1: "5,1,1\n1111199999999999999999990\n"})
        self.addCleanup(self.site.levels, "windows", {1: LEVEL})
        choose(page, "Fil", "Start level på nytt")
        self.assertEqual(windows(page)["main"]["width"], 5 * 43 + 25)

    def test_rules_window(self):
        page = self.open()
        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
        shown = windows(page)
        main, rules = shown["main"], shown["rules"]
        self.assertEqual((rules["title"], rules["active"], main["active"]), ("Regler", True, False))
        # Beside the main window, frames and their one-pixel outlines
        # included: at its left edge plus its width, 265 twips below its top.
        self.assertEqual(rules["left"], main["left"] + main["width"] + 2)
        self.assertEqual(rules["top"], main["top"] + 18)
        inside = page.box(".window.rules .inside")
        self.assertEqual(inside[2:], [325, 185])
        self.assertEqual(page.evaluate("document.querySelector('.rules .heading').textContent"),
                         "Hvordan spille spillet:")
        self.assertEqual(page.evaluate("document.querySelector('.rules .text').textContent"), RULES)
        text = page.evaluate("(() => { const t = document.querySelector('.rules .text');"
                             " return t.scrollHeight <= t.clientHeight; })()")
        self.assertTrue(text, "the rules do not fit their box")
        # The keys go to its button, not to the board; Escape does nothing.
        self.assert_keys_reach_the_board(page, False)
        page.key("Escape")
        self.assertTrue(windows(page)["rules"]["shown"])
        page.key("Enter")
        self.assertFalse(windows(page)["rules"]["shown"])
        self.assertTrue(windows(page)["main"]["active"])
        self.assert_keys_reach_the_board(page, True)
        # Shown again it is the same window; Space presses Ok too.
        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
        self.assertTrue(windows(page)["rules"]["active"])
        page.key("Space")
        self.assertFalse(windows(page)["rules"]["shown"])
        # Not modal: a click on the main window makes it the active one.
        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
        main = windows(page)["main"]
        page.click(main["left"] + 10, main["top"] + 8)
        self.assertTrue(windows(page)["main"]["active"])
        self.assert_keys_reach_the_board(page, True)
        # Closed with its close button it is gone, and comes back anew.
        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
        click_title_button(page, "rules")
        self.assertNotIn("rules", windows(page))
        self.assertTrue(windows(page)["main"]["active"])
        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
        self.assertTrue(windows(page)["rules"]["active"])
        press_ok(page, "rules")
        self.assertFalse(windows(page)["rules"]["shown"])

    def test_about_message(self):
        page = self.open()
        choose(page, "Hjelp", "Om spillet")
        self.assertEqual(wait_message(page), ["Dette spillet ble lagdt av Brumlevik", "Info om spill"])
        self.assert_keys_reach_the_board(page, False)
        press_ok(page, "message")
        self.assertIsNone(message(page))
        self.assertTrue(windows(page)["main"]["active"])
        self.assert_keys_reach_the_board(page, True)

    def test_the_end(self):
        for how in ("Avslutt", "close button", "close button with the rules shown"):
            with self.subTest(how=how):
                page = self.open()
                if how == "Avslutt":
                    choose(page, "Fil", "Avslutt")
                else:
                    if how.endswith("shown"):
                        choose(page, "Hjelp", "Hvordan spiller jeg dette spillet?")
                    click_title_button(page, "main")
                self.assertTrue(ended(page))
                page.key("Control")
                self.assertTrue(ended(page))

    def test_the_page_keeps_to_its_own(self):
        page = self.open()
        policy = page.evaluate(
            "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        self.assertIn("script-src 'self' 'wasm-unsafe-eval'", policy)
        self.assertIn("default-src 'none'", policy)
        self.assertEqual(page.evaluate("[...document.scripts].every(s => s.src !== '')"), True)
        self.assertTrue(all(url.startswith(self.site.origin + "/") for url in page.requests), page.requests)
        # A level file full of markup is read as bytes and fails to load;
        # nothing of it shows.
        folder = self.site.levels("markup", {1: "2,1,1\n1099\n", 2: "<img src=x onerror=alert(1)>\n<b>1</b>\n"})
        marked = self.chromium.page()
        self.addCleanup(marked.close)
        marked.open(self.site.url(folder))
        marked.key("Control")
        wait_message(marked)
        self.assertEqual(marked.evaluate("document.querySelectorAll('b, img[src=\"x\"]').length"), 0)


if __name__ == "__main__":
    unittest.main()
