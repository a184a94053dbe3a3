"""Debian's WebKitGTK: its MiniBrowser driven by WebKitWebDriver, classic
WebDriver over HTTP on 127.0.0.1, on the X display in $DISPLAY.

One browser window, whose page each check loads afresh. Classic WebDriver
has no log of the page's script errors, so the page gets listeners of its
own once it has loaded; an error while it loads shows as a page whose
scripts did not finish (the checks wait for the core to have run).

The browser's Paste prompt and the clipboard of another program are met on
the X display itself: xdotool's pointer, ImageMagick's import and xclip.
"""

import glob
import json
import os
import shutil
import socket
import subprocess
import tempfile
import urllib.error
import urllib.request

from browser_page import BrowserError, BrowserPage, wait_until


def minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not found:
        raise BrowserError("no WebKitGTK MiniBrowser (libwebkit2gtk-4.1-0)")
    return found[-1]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit:
    def __init__(self):
        if not os.environ.get("DISPLAY"):
            raise BrowserError("WebKitGTK needs an X display (scripts/virtual-display.sh)")
        self.home = tempfile.mkdtemp(prefix="pw-webkit-")
        self.output = open(os.path.join(self.home, "driver.log"), "w+", encoding="utf-8",
                           errors="replace")
        self.port = free_port()
        # A home of its own: the browser's storage and caches start empty and go
        # with it.
        env = {**os.environ, "HOME": self.home, "XDG_CACHE_HOME": f"{self.home}/cache",
               "XDG_DATA_HOME": f"{self.home}/data", "XDG_CONFIG_HOME": f"{self.home}/config",
               "XDG_RUNTIME_DIR": self.home, "WEBKIT_DISABLE_COMPOSITING_MODE": "1"}
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}", "--host=127.0.0.1"],
            stdout=self.output, stderr=subprocess.STDOUT, env=env)
        self.session = None
        try:
            wait_until(self._ready, "WebKitWebDriver", timeout=60, interval=0.1)
            self.session = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {
                    "binary": minibrowser(),
                    "args": ["--automation"]},
            }}})["sessionId"]
            self.request("POST", f"/session/{self.session}/timeouts",
                         {"script": 120_000, "pageLoad": 120_000})
        except BaseException:
            self.close()
            raise

    def _ready(self):
        if self.driver.poll() is not None:
            raise BrowserError("WebKitWebDriver ended:\n" + self.driver_output())
        try:
            return self.request("GET", "/status", timeout=2)["ready"]
        except (OSError, BrowserError):
            return False

    def request(self, method, path, body=None, timeout=180):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                         method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read())["value"]
                raise BrowserError(f"{method} {path}: {value.get('error')}: "
                                   f"{value.get('message')}") from None
            except (ValueError, KeyError):
                raise BrowserError(f"{method} {path}: HTTP {e.code}") from None

    def call(self, method, path, body=None):
        return self.request(method, f"/session/{self.session}{path}", body)

    def driver_output(self):
        self.output.flush()
        self.output.seek(0)
        text = self.output.read()
        self.output.seek(0, os.SEEK_END)
        return text

    def close(self):
        if self.session:
            try:
                self.request("DELETE", f"/session/{self.session}", timeout=30)
            except Exception:
                pass
            self.session = None
        self.driver.terminate()
        try:
            self.driver.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.driver.kill()
            self.driver.wait()
        self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def open(self, url, width=800, height=600):
        page = WebKitPage(self)
        page.resize(width, height)
        if url:
            page.navigate(url)
        return page


class WebKitPage(BrowserPage):
    def __init__(self, browser):
        self.browser = browser

    def navigate(self, url):
        self.browser.call("POST", "/url", {"url": url})
        self.run_script("(() => { window.scriptErrors = []; "
                        "addEventListener('error', e => scriptErrors.push(e.message)); "
                        "addEventListener('unhandledrejection', e => "
                        "scriptErrors.push(String(e.reason))); "
                        "const error = console.error; console.error = (...a) => "
                        "{ scriptErrors.push(a.join(' ')); error.apply(console, a); }; })()")

    def resize(self, width, height):
        """The window's inner size: the page's viewport is what the browser's own
        bars leave of it."""
        self.browser.call("POST", "/window/rect", {"width": width, "height": height})

    def run_script(self, expression, user_activation=True):
        return self.browser.call("POST", "/execute/sync",
                                 {"script": f"return {expression};", "args": []})

    def perform(self, actions):
        self.browser.call("POST", "/actions", {"actions": actions})
        self.browser.call("DELETE", "/actions")

    def errors(self):
        return self.eval("window.scriptErrors || ['the page was left']")

    def close(self):
        self.browser.call("POST", "/url", {"url": "about:blank"})


class PastePrompt:
    """WebKitGTK's Paste prompt: MiniBrowser's bar over the page, "No" and "Yes"
    at its right end, answered with the X server's own pointer as a user does.
    While it waits the engine holds the page's script, so neither the page nor
    the driver answers: the prompt is seen on the screen instead."""

    BAR_PROBE = (-20, 7)  # from the top right corner of the page's area: the bar's face
    ANSWERS = {"No": (-141, 31), "Yes": (-50, 31)}

    def __init__(self, p):
        self.p = p
        left, top, outer_width, outer_height, inner_height = p.eval(
            "[screenX, screenY, outerWidth, outerHeight, innerHeight]")
        # The page's area starts under the browser's tool bar.
        self.page_left, self.page_top = left, top + outer_height - inner_height
        self.right = left + outer_width

    def pixel(self, x, y):
        return subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth",
                               "8", "txt:-"], capture_output=True, text=True,
                              check=True).stdout.splitlines()[-1].split()[2]

    def x_click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    def press(self, selector):
        x, y = self.p.centre(selector)
        self.x_click(self.page_left + x, self.page_top + y)

    def answer(self, selector, answer):
        """Presses the button, waits for the prompt to cover the top of the page,
        and answers it."""
        probe = (self.right + self.BAR_PROBE[0], self.page_top + self.BAR_PROBE[1])
        page_face = self.pixel(*probe)
        self.press(selector)
        wait_until(lambda: self.pixel(*probe) != page_face, "the Paste prompt", interval=0.1)
        dx, dy = self.ANSWERS[answer]
        self.x_click(self.right + dx, self.page_top + dy)


def x_clipboard(text):
    """The X clipboard held by another program, offered as a GTK or Qt mail program
    offers it. (WebKitGTK reads only this type: from a program that offers no more
    than UTF8_STRING, a read gives an empty text.)"""
    utf8 = ["-selection", "clipboard", "-t", "text/plain;charset=utf-8"]
    owner = subprocess.Popen(["xclip", *utf8, "-quiet"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        owner.stdin.write(text.encode())
        owner.stdin.close()
        wait_until(lambda: subprocess.run(["xclip", *utf8, "-o"],
                                          capture_output=True).stdout == text.encode(),
                   "the X clipboard")
    except BaseException:
        owner.kill()
        owner.wait()
        raise
    return owner
