"""Headless Chromium driven through its DevTools protocol over a pipe, a web
server for a copy of the site, and PNG pictures: what the browser's tests
and measurements need, with nothing but Python's standard library.

The protocol over --remote-debugging-pipe needs no WebSocket and no driver
program: the messages are JSON, each ended by a NUL byte, on the file
descriptors 3 (to the browser) and 4 (from it). It gives what the tests
need exactly: key events with their Windows key code, their place on the
keyboard (left or right Ctrl, the keypad's Enter) and their repeat flag;
screenshots at the device pixel ratio; the script's values; every request
the page makes."""

import http.server
import json
import os
import queue
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
import zlib

CHROMIUM = os.environ.get("VRANGSTI_CHROMIUM", "chromium")


class Timeout(AssertionError):
    pass


# A condition the page itself looks at, once a frame it draws (a page that
# is not shown draws none, and looks again at each turn of its timers), until
# it holds or its time is up.
WAIT = """new Promise((done, fail) => {
    const end = performance.now() + %(limit)d;
    const look = () => {
        const value = (%(expression)s);
        if (value) {
            done(value);
        } else if (performance.now() > end) {
            fail(new Error(%(timeout)s));
        } else if (document.hidden) {
            setTimeout(look);
        } else {
            requestAnimationFrame(look);
        }
    };
    look();
})"""
WAIT_TIMEOUT = "the wait's time is up"


class Browser:
    """One headless Chromium with a fresh profile, at a device pixel ratio."""

    def __init__(self, ratio=1, width=1000, height=760):
        self.profile = tempfile.mkdtemp(prefix="vrangsti-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        arguments = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile,
                     "--remote-debugging-pipe", "--force-device-scale-factor=%d" % ratio,
                     "--window-size=%d,%d" % (width, height),
                     "--mute-audio", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root

        def descriptors():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self.process = subprocess.Popen(arguments, preexec_fn=descriptors, close_fds=False,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next = 0
        self._answers = {}
        self._answered = threading.Condition()
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.ratio = ratio

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                break
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                decoded = json.loads(message)
                if "id" in decoded:
                    with self._answered:
                        self._answers[decoded["id"]] = decoded
                        self._answered.notify_all()
                else:
                    self.events.put(decoded)
        with self._answered:
            self._answers[None] = {"error": {"message": "the browser has gone"}}
            self._answered.notify_all()

    def call(self, method, session=None, limit=30.0, **params):
        self._next += 1
        key = self._next
        message = {"id": key, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + limit
        with self._answered:
            while key not in self._answers:
                if None in self._answers:
                    raise RuntimeError(self._answers[None]["error"]["message"])
                left = end - time.monotonic()
                if left <= 0:
                    raise Timeout("no answer to " + method)
                self._answered.wait(left)
            answer = self._answers.pop(key)
        if "error" in answer:
            raise RuntimeError("%s: %s" % (method, answer["error"]))
        return answer["result"]

    def page(self):
        return Page(self)

    def close(self):
        try:
            self.call("Browser.close", limit=5.0)
        except (RuntimeError, Timeout, OSError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


# Keys by name: the key, its code, its Windows key code and its place on
# the keyboard (0 standard, 1 left, 2 right, 3 keypad).
KEYS = {
    "Control": ("Control", "ControlLeft", 17, 1),
    "ControlRight": ("Control", "ControlRight", 17, 2),
    "Enter": ("Enter", "Enter", 13, 0),
    "NumpadEnter": ("Enter", "NumpadEnter", 13, 3),
    "Space": (" ", "Space", 32, 0),
    "Escape": ("Escape", "Escape", 27, 0),
    "A": ("a", "KeyA", 65, 0),
    "Shift": ("Shift", "ShiftLeft", 16, 1),
}


class Page:
    """A tab of the browser."""

    def __init__(self, browser):
        self.browser = browser
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.target = target
        self.session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.requests = []
        self.problems = []  # errors and warnings of the page
        self.call("Page.enable")
        self.call("Log.enable")
        self.call("Runtime.enable")
        self.call("Network.enable")

    def call(self, method, **params):
        answer = self.browser.call(method, session=self.session, **params)
        self._take_events()
        return answer

    def _take_events(self):
        while True:
            try:
                event = self.browser.events.get_nowait()
            except queue.Empty:
                return
            method = event.get("method")
            if method == "Network.requestWillBeSent":
                self.requests.append(event["params"]["request"]["url"])
            elif method == "Runtime.exceptionThrown":
                self.problems.append(json.dumps(event["params"]["exceptionDetails"])[:2000])
            elif (method == "Log.entryAdded" and event["params"]["entry"]["level"] == "error"
                  and event["params"]["entry"]["source"] != "network"):  # a missing level is no fault
                self.problems.append(event["params"]["entry"]["text"])
            elif method == "Runtime.consoleAPICalled" and event["params"]["type"] in ("error", "warning"):
                self.problems.append(json.dumps(event["params"]["args"])[:2000])

    def open(self, url, ready="document.body && document.body.dataset.ready === 'yes'", limit=20.0):
        self.call("Page.navigate", url=url)
        if ready:
            self.wait(ready, limit=limit, what="the page at " + url)

    def evaluate(self, expression):
        answer = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in answer:
            raise RuntimeError("%s: %s" % (expression, answer["exceptionDetails"]))
        return answer["result"].get("value")

    def wait(self, expression, limit=10.0, what=None):
        """The value of `expression` once it is true, for at most `limit`
        seconds of wall time."""
        script = WAIT % {"limit": limit * 1000, "expression": expression, "timeout": json.dumps(WAIT_TIMEOUT)}
        answer = self.browser.call("Runtime.evaluate", session=self.session, limit=limit + 10.0,
                                   expression=script, returnByValue=True, awaitPromise=True)
        self._take_events()
        if "exceptionDetails" in answer:
            if WAIT_TIMEOUT in json.dumps(answer["exceptionDetails"]):
                raise Timeout("waited %.1f s for %s" % (limit, what or expression))
            raise RuntimeError("%s: %s" % (expression, answer["exceptionDetails"]))
        return answer["result"].get("value")

    def key(self, name, repeat=False):
        key, code, number, location = KEYS[name]
        modifiers = 2 if key == "Control" else 0
        down = {"type": "rawKeyDown", "key": key, "code": code, "windowsVirtualKeyCode": number,
                "nativeVirtualKeyCode": number, "location": location, "modifiers": modifiers,
                "autoRepeat": repeat}
        if key == "Enter":
            down.update(type="keyDown", text="\r", unmodifiedText="\r")
        elif key == " ":
            down.update(type="keyDown", text=" ", unmodifiedText=" ")
        elif key == "a":
            down.update(type="keyDown", text="a", unmodifiedText="a")
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=number, nativeVirtualKeyCode=number, location=location)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def click_text(self, selector, text):
        """Clicks the middle of the element under `selector` whose text is
        `text`."""
        box = self.evaluate(
            "(() => { for (const e of document.querySelectorAll(%s)) { if (e.textContent === %s) {"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; } }"
            " return null; })()" % (json.dumps(selector), json.dumps(text)))
        if box is None:
            raise AssertionError("nothing under %s says %r" % (selector, text))
        self.click(box[0], box[1])

    def screenshot(self, left, top, width, height):
        """The pixels of a part of the page given in CSS pixels, at the
        device pixel ratio: (width, height, RGB bytes)."""
        answer = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=False,
                           clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        import base64
        return read_png(base64.b64decode(answer["data"]))

    def board(self):
        """The board view's canvas: its place in the drawing area and its
        size in CSS pixels, its size in device pixels, and its pixels as
        RGB bytes."""
        answer = self.evaluate("""(() => {
            const canvas = document.querySelector('.main canvas');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const rgb = new Uint8Array(data.length / 4 * 3);
            for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
                rgb[j] = data[i];
                rgb[j + 1] = data[i + 1];
                rgb[j + 2] = data[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            }
            return {left: parseInt(canvas.style.left), top: parseInt(canvas.style.top),
                    width: parseInt(canvas.style.width), height: parseInt(canvas.style.height),
                    deviceWidth: canvas.width, deviceHeight: canvas.height, pixels: btoa(text)};
        })()""")
        import base64
        answer["pixels"] = base64.b64decode(answer["pixels"])
        return answer

    def box(self, selector):
        """Left, top, width and height of the first element under
        `selector`, in CSS pixels of the page."""
        return self.evaluate(
            "(() => { const e = document.querySelector(%s); if (!e) return null;"
            " const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"
            % json.dumps(selector))

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)


def read_png(data):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at = 8
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + guess) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return width, height, pixels


def read_ppm(data):
    """(width, height, RGB bytes) of a binary PPM."""
    parts = data.split(b"\n", 3)
    width, height = map(int, parts[1].split())
    return width, height, parts[3]


class Site:
    """A copy of the built site served on 127.0.0.1, with level folders of
    the tests under /t/NAME/ and folders under /status/CODE/ whose every
    file answers with that HTTP status."""

    def __init__(self, built):
        self.root = tempfile.mkdtemp(prefix="vrangsti-site-")
        shutil.copytree(built, self.root, dirs_exist_ok=True)
        self.paths = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *arguments, **named):
                super().__init__(*arguments, directory=site.root, **named)

            def do_GET(self):
                site.paths.append(urllib.parse.urlsplit(self.path).path)
                parts = urllib.parse.urlsplit(self.path).path.split("/")
                if len(parts) > 3 and parts[1] == "status":
                    self.send_error(int(parts[2]))
                    return
                super().do_GET()

            def log_message(self, *arguments):
                pass

        Handler.extensions_map = dict(Handler.extensions_map, **{".wasm": "application/wasm"})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.origin = "http://127.0.0.1:%d" % self.port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def levels(self, name, files):
        """A folder of levels: {number: bytes}; gives the path for
        ?levels=."""
        folder = os.path.join(self.root, "t", name)
        os.makedirs(folder, exist_ok=True)
        for number, text in files.items():
            with open(os.path.join(folder, "Level%d.dat" % number), "wb") as out:
                out.write(text.encode() if isinstance(text, str) else text)
        return "t/" + name

    def url(self, levels=None):
        if levels is None:
            return self.origin + "/"
        return self.origin + "/?levels=" + urllib.parse.quote(levels)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.root, ignore_errors=True)
