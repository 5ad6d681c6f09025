"""What the tests read of the game's page: its windows, menus and texts."""

import json


WINDOWS = """(() => [...document.querySelectorAll('.window')].map(w => {
    const r = w.getBoundingClientRect();
    return {kind: w.classList[1], title: w.querySelector('.title span').textContent,
            active: w.classList.contains('active'), shown: w.checkVisibility(),
            left: r.left, top: r.top, width: r.width, height: r.height,
            text: w.querySelector('.inside') ? w.querySelector('.inside').innerText : ''};
}))()"""

COMPLETION = ["Gratulerer, du har klart spillet", "Gratulerer"]
ENDED = "Spillet er avsluttet. Du kan lukke denne fanen."


def windows(page):
    return {w["kind"]: w for w in page.evaluate(WINDOWS)}


# (text, title) of the open message, or null.
MESSAGE = ("(() => { const w = document.querySelector('.window.message');"
           " return w ? [w.querySelector('.says > div:last-child').textContent,"
           " w.querySelector('.title span').textContent] : null; })()")
# Whether the page says the game has ended, and shows no window.
ENDED_PAGE = "(document.body.innerText.trim() === %s && (%s).length === 0)" % (json.dumps(ENDED), WINDOWS)


def message(page):
    return page.evaluate(MESSAGE)


def wait_message(page, limit=10.0):
    return page.wait(MESSAGE, limit, "a message")


def ended(page):
    return page.evaluate(ENDED_PAGE)


def wait_ended(page):
    return page.wait(ENDED_PAGE, what="the end")


def menu(page, title):
    """Opens the menu `title` and gives its items, None for a separator."""
    page.click_text(".menubar > div", title)
    return page.evaluate("[...document.querySelectorAll('.menu > *')].map("
                         "e => e.tagName === 'HR' ? null : e.textContent)")


def choose(page, title, item):
    menu(page, title)
    page.click_text(".menu > div", item)


def click_title_button(page, kind):
    box = page.evaluate("(() => { const r = document.querySelector('.window.%s .title button')"
                        ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                        % kind)
    page.click(box[0], box[1])


def press_ok(page, kind):
    page.click_text(".window.%s button" % kind, "Ok" if kind == "rules" else "OK")


def board_pixels(page):
    return page.board()["pixels"]


def dumps(value):
    return json.dumps(value, ensure_ascii=False)
