"""Measures the game's page in headless Chromium beside its floor pages
(floor.html): a key press to its frame at boards of 20, 195 and 2000, the
page's open to the first board painted, a load of a 2000 x 2000 level, and
the WebAssembly heap at 2000 x 2000. Prints a table; run from the tree:
    python3 bench/web/measure.py [build-web/site] [RATIO]"""

import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build-web", "site")
RATIO = int(sys.argv[2]) if len(sys.argv) > 2 else 1
PRESSES = 60
WIDTH, HEIGHT = 1280, 900

# The time from a key's event to the frame after it, and the time its
# handlers took, both in milliseconds.
HARNESS = """(() => {
    window.frames_ = []; window.handlers_ = [];
    let start = 0;
    window.addEventListener('keydown', () => { start = performance.now(); }, true);
    window.addEventListener('keydown', (event) => {
        window.handlers_.push(performance.now() - start);
        const t = event.timeStamp;
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => window.frames_.push(performance.now() - t);
            channel.port2.postMessage(0);
        });
    });
    return true;
})()"""


def level(size, column, row, left_first):
    # Two arrows side by side that send the player back and forth (Ctrl
    # moves, Enter turns, every press a drawing), the goal in a far corner.
    cells = bytearray(b"9" * (size * size))
    at = (row - 1) * size + (column - 1)
    cells[at] = ord("4" if left_first else "1")
    cells[at + (-1 if left_first else 1)] = ord("1" if left_first else "4")
    cells[0 if column > size // 2 else -1] = ord("0")
    return b"%d,%d,%d\n" % (size, column, row) + bytes(cells) + b"\n"


def presses(page):
    page.evaluate(HARNESS)
    for k in range(PRESSES):
        page.key("Control" if k % 2 == 0 else "Enter")
        page.wait("window.frames_.length > %d" % k, 5.0, "a frame")
    frames = page.evaluate("window.frames_")[5:]
    handlers = page.evaluate("window.handlers_")[5:]
    return statistics.median(frames), statistics.median(handlers)


def main():
    site = browser.Site(SITE)
    shutil.copytree(HERE, os.path.join(site.root, "bench"), dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns("*.py", "__pycache__"))
    chromium = browser.Browser(RATIO, width=WIDTH, height=HEIGHT)
    rows = []
    try:
        for size in (20, 195, 2000):
            middle = min(size, 12)
            folder = site.levels("keys-%d" % size, {1: level(size, middle, middle, size > 20)})
            page = chromium.page()
            page.open(site.url(folder), limit=60)
            shown = page.board()
            frame, handler = presses(page)
            page.close()
            floors = {}
            for kind in ("cells", "whole"):
                floor = chromium.page()
                floor.open(site.origin + "/bench/floor.html?floor=%s&w=%d&h=%d&f=%d"
                           % (kind, shown["width"], shown["height"], RATIO))
                floors[kind] = presses(floor)
                floor.close()
            rows.append(("key to frame, %d x %d (canvas %d x %d)" % (size, size, shown["width"], shown["height"]),
                         frame, floors["cells"][0], "whole %.2f" % floors["whole"][0]))
            rows.append(("  key handlers alone", handler, floors["cells"][1], "whole %.2f" % floors["whole"][1]))

        # Open to the first board painted, against the WebAssembly of the
        # game's size compiled and the strip drawn once.
        opens, floor_opens = [], []
        for _ in range(5):
            page = chromium.page()
            page.open(site.url())
            page.wait("performance.getEntriesByName('first-contentful-paint').length", 5.0, "a paint")
            opens.append(page.evaluate("performance.getEntriesByName('first-contentful-paint')[0].startTime"))
            shown = page.board()
            page.close()
            floor = chromium.page()
            floor.open(site.origin + "/bench/floor.html?floor=start&w=%d&h=%d&f=%d"
                       % (shown["width"], shown["height"], RATIO))
            floor.wait("performance.getEntriesByName('first-contentful-paint').length", 5.0, "a paint")
            floor_opens.append(floor.evaluate(
                "performance.getEntriesByName('first-contentful-paint')[0].startTime"))
            floor.close()
        rows.append(("open to the first board painted", statistics.median(opens),
                     statistics.median(floor_opens), ""))

        # A load of a 2000 x 2000 level, and the heap it leaves.
        folder = site.levels("load-2000", {1: level(2000, 1000, 1000, True)})
        page = chromium.page()
        page.open(site.url(folder), limit=60)
        loads = [page.evaluate("(() => { const t = performance.now(); Module._vrangsti_restart_level();"
                               " return performance.now() - t; })()") for _ in range(7)]
        heap = page.evaluate("wasmMemory.buffer.byteLength")
        page.close()
        floor = chromium.page()
        floor.open(site.origin + "/bench/floor.html?floor=load")
        floor_loads = [floor.evaluate("(() => { const t = performance.now(); loadLevel('/%s/Level1.dat');"
                                      " return performance.now() - t; })()" % folder) for _ in range(7)]
        floor.close()
        rows.append(("load of a 2000 x 2000 level", statistics.median(loads), statistics.median(floor_loads), ""))
    finally:
        chromium.close()
        site.close()

    print("Chromium headless, device pixel ratio %d, window %d x %d; medians in ms" % (RATIO, WIDTH, HEIGHT))
    print("%-52s %10s %10s  %s" % ("", "page", "floor", ""))
    for name, mine, floor, note in rows:
        print("%-52s %10.2f %10.2f  x %.2f %s" % (name, mine, floor, mine / floor if floor else 0, note))
    cells = 2000 * 2000 * 2
    print("WebAssembly heap at 2000 x 2000: %d bytes = cells %d + %.2f MiB (limit 16 MiB)"
          % (heap, cells, (heap - cells) / 2**20))


if __name__ == "__main__":
    main()
