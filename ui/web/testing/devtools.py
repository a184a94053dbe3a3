"""Debian's headless Chromium, driven through the DevTools protocol.

Only what the page's tests and benchmark need: a browser of its own in a
fresh profile, pages in browser contexts, calls, events, and waiting for a
condition with a deadline instead of sleeping.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",  # runs as root in CI
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-port=0",
    "--window-size=800,600",
]


class DevToolsError(Exception):
    pass


def wait_until(condition, what, timeout=30.0, interval=0.02, error=DevToolsError):
    """Returns condition()'s first true value; raises `error` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise error(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Browser:
    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="pw-chromium-")
        self.process = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, *extra_flags, f"--user-data-dir={self.profile}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def endpoint():
            if self.process.poll() is not None:
                raise DevToolsError("chromium ended before it opened its DevTools port")
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
            except FileNotFoundError:
                return None
            return lines if len(lines) >= 2 and lines[1] else None

        port, path = wait_until(endpoint, "chromium's DevTools port", timeout=60)[:2]
        # How long one call may take; the benchmark's take longer.
        self.timeout = 120
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}",
                                              timeout=self.timeout, suppress_origin=True)
        self.next_id = 0
        self.events = []  # (session, method, params), in arrival order
        # Pages that a page opens are announced too.
        self.call("Target.setDiscoverTargets", {"discover": True})

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self):
        message = json.loads(self.ws.recv())
        if "method" in message:
            self.events.append((message.get("sessionId"), message["method"],
                                message.get("params", {})))
        return message

    def send(self, method, params=None, session=None):
        """Sends a call without waiting for its answer, which a page that closes while
        it handles the call may never give; returns the call's id."""
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        self.ws.send(json.dumps(request))
        return self.next_id

    def call(self, method, params=None, session=None):
        sent = self.send(method, params, session)
        while True:
            message = self._receive()
            if message.get("id") == sent:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})

    def pump(self, seconds=0.0):
        """Takes in the events that have arrived, waiting up to `seconds` for one."""
        self.ws.settimeout(max(seconds, 0.001))
        try:
            while True:
                self._receive()
                self.ws.settimeout(0.001)
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(self.timeout)

    def wait_for_event(self, method, session=None, timeout=30.0, match=lambda p: True):
        def seen():
            self.pump(0.02)
            for event_session, event_method, params in self.events:
                if event_method == method and (session is None or event_session == session) \
                        and match(params):
                    return params
            return None
        return wait_until(seen, method, timeout=timeout, interval=0)

    def new_context(self):
        return self.call("Target.createBrowserContext", {"disposeOnDetach": True})[
            "browserContextId"]

    def open(self, url, context=None, width=800, height=600, mobile=False, scale=1):
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.call("Target.createTarget", params)["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"]
        page = Page(self, target, session)
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.call(f"{domain}.enable", session=session)
        # A headless page has no window with the focus; the clipboard
        # interface wants a focused document.
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True}, session)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile},
                  session)
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled",
                      {"enabled": True, "maxTouchPoints": 5}, session)
        if url:
            page.navigate(url)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def call(self, method, params=None):
        return self.browser.call(method, params, self.session)

    def events(self, method):
        self.browser.pump()
        return [p for s, m, p in self.browser.events if s == self.session and m == method]

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})
        self.wait("document.readyState === 'complete'", "the page to load")

    def eval(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": await_promise,
            "userGesture": True})
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression[:200]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait(self, expression, what, timeout=30.0):
        return wait_until(lambda: self.eval(expression), what, timeout=timeout)

    def centre(self, selector):
        box = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                        ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        return box

    def click(self, selector, answered=True):
        """A left click at the middle of `selector`; answered=False for a click that
        closes the page, whose release may go unanswered."""
        x, y = self.centre(selector)
        for kind in ("mousePressed", "mouseReleased"):
            params = {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1}
            if kind == "mouseReleased" and not answered:
                self.browser.send("Input.dispatchMouseEvent", params, self.session)
            else:
                self.call("Input.dispatchMouseEvent", params)

    def tap(self, selector):
        x, y = self.centre(selector)
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    # Modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    def key(self, key, code, key_code, modifiers=0, text=None):
        down = {"type": "rawKeyDown" if text is None else "keyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text is not None:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code,
                                             "nativeVirtualKeyCode": key_code,
                                             "modifiers": modifiers})

    def letter_key(self, letter, modifiers):
        upper = letter.upper()
        self.key(letter, f"Key{upper}", ord(upper), modifiers)

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})
