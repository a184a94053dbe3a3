#!/usr/bin/python3
"""The site (build/web/site) in Debian's headless Chromium, served from
127.0.0.1 by a server this test starts and stops: installable, kept by its
service worker, working offline with the server gone, refusing what its
policy forbids, replaced whole by a new release, and making no request
beyond 127.0.0.1.

    site_test.py SITE_FOLDER

Prints one line per check and a summary; exits 1 when any check fails.
"""

import argparse
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import time
import traceback
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError, wait_until  # noqa: E402
from page_expectations import (REPOSITORY, button_for, expect, expect_equal,  # noqa: E402
                               js, set_text)
from page_test import serve  # noqa: E402


def read_version():
    with open(os.path.join(REPOSITORY, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(PryzmolWertal VERSION ([0-9.]+)", f.read(), re.M).group(1)


VERSION = read_version()
SITE_FILES = ["icon-192.png", "icon-512.png", "index.html", "manifest.webmanifest",
              "service-worker.js"]


class WorkerRequests:
    """Sees the requests of every service worker too, from its first: the
    browser holds each new worker until it is attached and its network
    watched. (The page's own requests are its session's.)"""

    def __init__(self, browser):
        self.browser = browser
        browser.call("Target.setAutoAttach", {
            "autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True,
            "filter": [{"type": "service_worker", "exclude": False}, {"exclude": True}]})
        self.released = set()
        # Answered without waiting, from within the wait for another answer:
        # ids of their own, which no call waits for.
        self.next_id = 10**9
        receive = browser._receive

        def receive_and_release():
            message = receive()
            if message.get("method") == "Target.attachedToTarget" and \
                    message["params"]["targetInfo"]["type"] == "service_worker":
                self.release(message["params"]["sessionId"])
            return message
        browser._receive = receive_and_release

    def release(self, session):
        for method in ("Network.enable", "Runtime.runIfWaitingForDebugger"):
            self.next_id += 1
            self.browser.ws.send(json.dumps({"id": self.next_id, "method": method,
                                             "sessionId": session, "params": {}}))
        self.released.add(session)

    def requests(self):
        """(address, blocked by the policy) of each request of the page's workers."""
        self.browser.pump()
        return requests_of(self.browser, self.released)


def requests_of(browser, sessions):
    blocked = {p["requestId"] for s, m, p in browser.events if s in sessions
               and m == "Network.loadingFailed" and p.get("blockedReason") == "csp"}
    return [(p["request"]["url"], p["requestId"] in blocked) for s, m, p in browser.events
            if s in sessions and m == "Network.requestWillBeSent"]


class Host:
    """The site's folder (a copy, which the update check changes) on 127.0.0.1,
    stopped and started again on the same port."""

    def __init__(self, site):
        self.folder = tempfile.mkdtemp(prefix="pw-site-")
        shutil.copytree(site, self.folder, dirs_exist_ok=True)
        self.server, self.port = serve(self.folder)
        self.url = f"http://127.0.0.1:{self.port}/"
        self.release = None  # the cache's name, once the worker has filled it

    def stop(self):
        if self.server:
            self.server.terminate()
            self.server.wait()
            self.server = None

    def start(self):
        self.server, _ = serve(self.folder, self.port)

    def close(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def load(p, reload=False, url=None):
    """Navigates (or reloads) and waits for the new document's load and its core."""
    browser = p.browser
    browser.pump()
    mark = len(browser.events)
    if reload:
        p.call("Page.reload", {"ignoreCache": False})
    else:
        p.call("Page.navigate", {"url": url})
    wait_until(lambda: browser.pump(0.02) or any(
        s == p.session and m == "Page.loadEventFired" for s, m, _ in browser.events[mark:]),
        "the page's load")
    p.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core")


def formats(p, what):
    set_text(p, "> > Zażółć gęślą jaźń\n>> ŻÓŁW")
    p.click(button_for("Format"))
    p.wait("document.getElementById('Memo1').value === 'Zażółć gęślą jaźń\\nŻÓŁW'",
           f"Format {what}")


def worker_state(p):
    return p.eval("navigator.serviceWorker.getRegistration().then(r => "
                  "!r ? 'none' : r.active ? r.active.state : 'installing')", await_promise=True)


def cached(p):
    """{cache name: sorted addresses} of the page's origin."""
    return p.eval("""(async () => {
        const all = {};
        for (const name of await caches.keys()) {
            all[name] = (await (await caches.open(name)).keys()).map(r => r.url).sort();
        }
        return all;
    })()""", await_promise=True)


# --- The checks, in order: each takes the state the one before left -----------

def check_files(p, host):
    """The site holds its page, manifest, two icons and worker, and nothing else."""
    expect_equal(sorted(os.listdir(host.folder)), SITE_FILES, "the site's files")
    policy = p.eval("document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
    for directive in ("default-src 'none'", "img-src 'self'", "manifest-src 'self'",
                      "worker-src 'self'"):
        expect(directive in policy, f"the policy has no {directive}: {policy}")


def check_manifest(p, host):
    """The manifest's fields, as Chromium reads them, and its icons' real sizes."""
    answer = p.call("Page.getAppManifest")
    expect_equal(answer["url"], host.url + "manifest.webmanifest", "manifest address")
    expect_equal(answer["errors"], [], "manifest errors")
    manifest = json.loads(answer["data"])
    for field, wanted in [("name", "Pryzmol Wertal"), ("short_name", "Pryzmol Wertal"),
                          ("lang", "pl"), ("display", "standalone")]:
        expect_equal(manifest.get(field), wanted, f"manifest {field}")
    for field in ("start_url", "scope"):
        expect_equal(urllib.parse.urljoin(answer["url"], manifest[field]), host.url,
                     f"manifest {field}")
    expect("znaki cytowania" in manifest.get("description", ""), "manifest description")
    icons = {icon["sizes"]: icon for icon in manifest["icons"]}
    expect_equal(sorted(icons), ["192x192", "512x512"], "icon sizes")
    for sizes, icon in icons.items():
        expect_equal(icon["type"], "image/png", f"{sizes} icon type")
        width, height = png_size(os.path.join(host.folder, icon["src"]))
        expect_equal(f"{width}x{height}", sizes, f"{icon['src']} as drawn")


def check_installable(p, host):
    """Chromium finds nothing that keeps it from installing the site."""
    errors = p.call("Page.getInstallabilityErrors")["installabilityErrors"]
    expect_equal(errors, [], "installability errors")


def check_worker(p, host):
    """The worker becomes active and keeps every file of the site in one cache
    named after this version."""
    wait_until(lambda: worker_state(p) == "activated", "the service worker to activate")
    caches = wait_until(lambda: cached(p) or None, "the site's cache")
    expect_equal(len(caches), 1, f"caches {list(caches)}")
    name, addresses = next(iter(caches.items()))
    expect(re.fullmatch(rf"pryzmol-wertal {re.escape(VERSION)}-[0-9a-f]{{16}} "
                        rf"{re.escape(host.url)}", name), f"cache name {name!r}")
    expect_equal(addresses, [host.url + f for f in SITE_FILES], "cached files")
    host.release = name


def check_policy(p, host):
    """The site's own icon loads; from another origin (the same server, as
    localhost) nothing does, refused by the policy itself, and the page fetches
    nothing, not even its own files."""
    foreign = f"http://localhost:{host.port}/"
    cases = [  # what, request, wanted
        ("own icon", f"image({js(host.url + 'icon-192.png')})", "loaded"),
        ("foreign icon", f"image({js(foreign + 'icon-192.png')})", "refused img-src"),
        ("foreign script", f"script({js(foreign + 'service-worker.js')})",
         "refused script-src-elem"),
        ("foreign fetch", f"fetch({js(foreign + 'index.html')})", "refused connect-src"),
        ("own file fetched", f"fetch({js(host.url + 'manifest.webmanifest')})",
         "refused connect-src"),
    ]
    for what, request, wanted in cases:
        # A refused request fails at once; the report of the refusal follows.
        got = p.eval(f"""(() => {{
            const image = (src) => new Promise((ok, no) => {{
                const i = new Image(); i.onload = ok; i.onerror = no; i.src = src; }});
            const script = (src) => new Promise((ok, no) => {{
                const s = document.createElement('script'); s.onload = ok; s.onerror = no;
                s.src = src; document.head.append(s); }});
            const violation = new Promise((r) => document.addEventListener(
                'securitypolicyviolation', (e) => r('refused ' + e.effectiveDirective),
                {{once: true}}));
            return {request}.then(() => 'loaded', () => violation);
        }})()""", await_promise=True)
        expect_equal(got, wanted, what)


def check_offline(p, host):
    """With the network off and the server stopped, the folder's address and
    index.html each load and format text."""
    p.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                "downloadThroughput": -1, "uploadThroughput": -1})
    host.stop()
    load(p, reload=True)
    formats(p, "offline after a reload")
    load(p, url=host.url + "index.html")
    formats(p, "offline from index.html")
    load(p, url=host.url)
    formats(p, "offline from the folder's address")
    expect_equal(p.eval("navigator.serviceWorker.controller.scriptURL"),
                 host.url + "service-worker.js", "the page's worker")


def check_update(p, host):
    """A new release on the host: the new worker takes over, its cache replaces
    the old one, and offline the new page is what opens."""
    page = os.path.join(host.folder, "index.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    with open(page, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", '<p id="next-release"></p>\n</body>'))
    expect(host.release, "no release to update")
    # The worker of a new release differs at least in its release name.
    old_release = host.release.split(" ")[1]
    new_release = f"{VERSION}-ffffffffffffffff"
    worker = os.path.join(host.folder, "service-worker.js")
    with open(worker, encoding="utf-8") as f:
        text = f.read()
    expect(old_release in text, f"{old_release} is not in the worker")
    with open(worker, "w", encoding="utf-8") as f:
        f.write(text.replace(old_release, new_release))
    host.start()
    p.call("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                "downloadThroughput": -1, "uploadThroughput": -1})
    p.eval("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => true)",
           await_promise=True)
    new_name = host.release.replace(old_release, new_release)
    seen = []
    try:
        # Only the names: opening a cache to look in would make it anew.
        wait_until(lambda: seen.append(p.eval("caches.keys()", True)) or seen[-1] == [new_name],
                   "the new release's cache alone")
    except DevToolsError as e:
        workers = p.eval("navigator.serviceWorker.getRegistration().then(r => "
                         "[r.installing, r.waiting, r.active].map(w => w && w.state))", True)
        raise AssertionError(f"{e}; the caches: {seen[-1]}; installing, waiting, active: "
                             f"{workers}") from None
    wait_until(lambda: worker_state(p) == "activated", "the new worker to activate")
    expect_equal(cached(p), {new_name: [host.url + f for f in SITE_FILES]},
                 "the new release's files")
    p.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                "downloadThroughput": -1, "uploadThroughput": -1})
    host.stop()
    load(p, reload=True)
    expect(p.eval("document.getElementById('next-release') !== null"),
           "offline, the page is the new release's")
    formats(p, "offline in the new release")


def check_private(p, host, workers):
    """Every request of the page and its worker went to the site, or was refused
    by the policy before it left; no error on the console; nothing stored but
    the worker's cache."""
    requests = requests_of(p.browser, {p.session}) + workers.requests()
    # The page never asks for the big icon; the worker's copy does.
    expect((host.url + "icon-512.png", False) in requests, "no request of the worker seen")
    strays = sorted({url for url, blocked in requests
                     if not url.startswith((host.url, "data:")) and not blocked})
    expect_equal(strays, [], "requests beyond the site")
    errors = [e["entry"]["text"] for e in p.events("Log.entryAdded")
              if e["entry"]["level"] == "error" and "Content Security Policy" not in
              e["entry"]["text"] and "net::ERR_INTERNET_DISCONNECTED" not in e["entry"]["text"]]
    errors += [e["exceptionDetails"]["text"] for e in p.events("Runtime.exceptionThrown")]
    expect_equal(errors, [], "errors on the console")
    expect_equal(p.eval("[localStorage.length, sessionStorage.length, document.cookie]"),
                 [0, 0, ""], "storage")


CHECKS = [check_files, check_manifest, check_installable, check_worker, check_policy,
          check_offline, check_update]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    args = parser.parse_args()
    host = Host(os.path.abspath(args.site))
    results = []
    try:
        with Browser() as browser:
            workers = WorkerRequests(browser)
            # The default profile: an install needs one that is not private.
            p = browser.open(None)
            load(p, url=host.url)
            for check in CHECKS:
                name = check.__name__[len("check_"):]
                started = time.monotonic()
                try:
                    check(p, host)
                    results.append((name, True))
                    print(f"ok    site: {name} [{time.monotonic() - started:.1f} s]", flush=True)
                except Exception as e:  # one failing check does not stop the others
                    results.append((name, False))
                    print(f"FAIL  site: {name}: {e}", flush=True)
                    if not isinstance(e, (AssertionError, DevToolsError)):
                        traceback.print_exc()
            try:
                check_private(p, host, workers)
                results.append(("private", True))
                print("ok    site: private", flush=True)
            except Exception as e:
                results.append(("private", False))
                print(f"FAIL  site: private: {e}", flush=True)
    finally:
        host.close()
    failed = [name for name, ok in results if not ok]
    print(f"web site: {len(results) - len(failed)} checks passed, {len(failed)} failed")
    for name in failed:
        print(f"  failed: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
