"""Debian's Firefox ESR, headless, driven through its built-in WebDriver BiDi.

A browser of its own in a fresh profile that is thrown away afterwards, tabs,
scripts, real pointer and key input, and the page's script errors as the
browser reports them; waits are for conditions, with a deadline.
"""

import json
import os
import queue
import re
import shutil
import subprocess
import tempfile
import threading

import websocket

from browser_page import BrowserError, BrowserPage, wait_until

# Nothing may leave the machine: no updates, reports, suggestions or probes.
PROFILE_PREFERENCES = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "browser.search.update": False,
}


class Firefox:
    """`preferences` are added to the fresh profile, e.g. to let a test past a
    prompt that no input from a test can reach."""

    def __init__(self, preferences=None):
        self.profile = tempfile.mkdtemp(prefix="pw-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as f:
            for name, value in {**PROFILE_PREFERENCES, **(preferences or {})}.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--remote-debugging-port=0",
             "--profile", self.profile, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            env={**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"})
        self.ws = None
        try:
            url = self._listening_url()
            self.ws = websocket.create_connection(url + "/session", timeout=120,
                                                  suppress_origin=True)
            self.next_id = 0
            self.events = []  # (method, params), in arrival order
            self.capabilities = self.call("session.new", {"capabilities": {}})["capabilities"]
            self.call("session.subscribe", {"events": [
                "log.entryAdded", "browsingContext.contextCreated",
                "browsingContext.contextDestroyed"]})
        except BaseException:
            self.close()
            raise

    def _listening_url(self):
        """Firefox says on stderr where it listens; the rest of its stderr is
        drained so that it never blocks on a full pipe."""
        found = queue.Queue()

        def read():
            for line in self.process.stderr:
                m = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if m:
                    found.put(m.group(1))
            found.put(None)

        threading.Thread(target=read, daemon=True).start()
        try:
            url = found.get(timeout=120)
        except queue.Empty:
            url = None
        if not url:
            raise BrowserError("firefox-esr did not open its WebDriver BiDi port")
        return url

    def close(self):
        if self.ws:
            try:
                self.call("browser.close")
            except Exception:
                pass
            self.ws.close()
            self.ws = None
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self, timeout):
        self.ws.settimeout(timeout)
        try:
            message = json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if message.get("type") == "event":
            self.events.append((message["method"], message.get("params", {})))
        return message

    def call(self, method, params=None, timeout=120):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params or {}}))
        while True:
            message = self._receive(timeout)
            if message is None:
                raise BrowserError(f"{method}: no answer in {timeout} s")
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise BrowserError(f"{method}: {message.get('error')}: "
                                       f"{message.get('message')}")
                return message.get("result", {})

    def pump(self):
        while self._receive(0.001) is not None:
            pass

    def wait_for_event(self, method, match=lambda p: True, timeout=30.0, since=0):
        """The first event of `method` that matches, from the `since`th event on."""
        def seen():
            self._receive(0.02)
            return next((p for m, p in self.events[since:] if m == method and match(p)), None)
        return wait_until(seen, method, timeout=timeout, interval=0)

    def open(self, url, width=800, height=600):
        context = self.call("browsingContext.create", {"type": "tab"})["context"]
        page = FirefoxPage(self, context)
        page.resize(width, height)
        if url:
            page.navigate(url)
        return page


class FirefoxPage(BrowserPage):
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self.first_event = len(browser.events)

    def navigate(self, url):
        self.first_event = len(self.browser.events)
        self.browser.call("browsingContext.navigate",
                          {"context": self.context, "url": url, "wait": "complete"})

    def resize(self, width, height):
        self.browser.call("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": width, "height": height}})

    def run_script(self, expression, user_activation=True):
        result = self.browser.call("script.evaluate", {
            "expression": expression, "target": {"context": self.context},
            "awaitPromise": True, "resultOwnership": "none", "userActivation": user_activation})
        if result["type"] == "exception":
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression[:200]}: {details.get('text')}")
        value = result["result"]
        return value.get("value") if value["type"] == "string" else None

    def perform(self, actions):
        self.browser.call("input.performActions", {"context": self.context, "actions": actions})
        try:
            self.browser.call("input.releaseActions", {"context": self.context})
        except BrowserError:
            # The input closed the page (Koniec in a window a script opened).
            if self.context in {c["context"] for c in
                                self.browser.call("browsingContext.getTree")["contexts"]}:
                raise

    def errors(self):
        self.browser.pump()
        return [f"{p.get('type')}: {p.get('text')}"
                for m, p in self.browser.events[self.first_event:]
                if m == "log.entryAdded" and p.get("level") == "error"
                and p.get("source", {}).get("context") == self.context]

    def close(self):
        self.browser.call("browsingContext.close", {"context": self.context})
