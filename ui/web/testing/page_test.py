#!/usr/bin/python3
"""The page in a real browser: Debian's headless Chromium, driven through the
DevTools protocol, with the page opened from file:// and from a local HTTP
server on 127.0.0.1.

    page_test.py PAGE --filter PRYZMOL_WERTAL_CLI --axe AXE_MIN_JS [--screenshot PNG]
                 [--phone-screenshot PNG] [--only REGEX]

Prints one line per check and a summary; exits 1 when any check fails.
"""

import argparse
import base64
import json
import os
import re
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError, Page, wait_until  # noqa: E402
from page_expectations import (BUTTONS, DESIGN, FORMAT_CASES, OPTION_PASSAGES,  # noqa: E402
                               OPTION_SETS, box, button_for, expect, expect_equal,
                               expect_touch_layout, js, read_about_lines, run_filter, set_text,
                               status, touch_layout, units)

CLIPBOARD = ["clipboardReadWrite", "clipboardSanitizedWrite"]
ALT, CTRL, SHIFT = 1, 2, 8


# --- Helpers on a page ---------------------------------------------------------

def put_on_clipboard(p, text):
    p.eval(f"navigator.clipboard.writeText({js(text)})", await_promise=True)


def clipboard(p):
    return p.eval("navigator.clipboard.readText()", await_promise=True)


def ctrl_z(p, shift=False):
    p.letter_key("z", CTRL | (SHIFT if shift else 0))


def alt_key(p, letter):
    """Alt with a letter as a keyboard sends it: the key press that access keys answer."""
    upper = letter.upper()
    p.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": letter, "code": f"Key{upper}",
                                      "windowsVirtualKeyCode": ord(upper), "modifiers": ALT,
                                      "unmodifiedText": letter, "text": ""})
    p.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": letter, "code": f"Key{upper}",
                                      "windowsVirtualKeyCode": ord(upper), "modifiers": ALT})


def mail_like(characters):
    """Quoted mail with Polish letters, as the page builds it for the big case."""
    return ("(() => { const lines = ['> > Zażółć gęślą jaźń, pisał Jan.', "
            "'>> Dzień dobry, czy spotkanie w środę jest aktualne?', '> Tak, o 10:00 w sali 3.', "
            "'Pozdrawiam serdecznie, Łucja', '']; const parts = []; let n = 0, i = 0; "
            f"while (n < {characters}) {{ const line = lines[i++ % lines.length] + '\\n'; "
            "parts.push(line); n += line.length; } return parts.join(''); })()")


# --- The checks ------------------------------------------------------------------

def check_design(p, origin):
    """Places, sizes, captions, access keys, font and tab order as the shared design says."""
    expect_equal(p.eval("document.title"), DESIGN["caption"], "title")
    expect_equal(p.eval("document.documentElement.lang"), "pl", "language")
    expect_equal(p.eval("(() => { const r = document.getElementById('window')"
                        ".getBoundingClientRect(); return [r.width, r.height]; })()"),
                 [DESIGN["width"], DESIGN["height"]], "client area")
    for c in DESIGN["controls"]:
        got = p.eval(f"""(() => {{
            const w = document.getElementById('window').getBoundingClientRect();
            const e = document.getElementById({js(c['name'])});
            const r = e.getBoundingClientRect();
            return {{place: [r.left - w.left, r.top - w.top, r.width, r.height],
                     tag: e.tagName, text: e.textContent, key: e.accessKey,
                     underlined: e.querySelector('u') ? e.querySelector('u').textContent : '',
                     clipped: e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight,
                     font: getComputedStyle(e).fontSize, family: getComputedStyle(e).fontFamily}};
        }})()""")
        expect_equal(got["place"], c["place"], f"{c['name']} place and size")
        expect_equal(got["font"], f"{DESIGN['font_px']}px", f"{c['name']} font size")
        expect(got["family"].startswith(f'"{DESIGN["face"]}"'),
               f"{c['name']} font family {got['family']}")
        if c["kind"] == "Memo":
            expect_equal(got["tag"], "TEXTAREA", "text box element")
            continue
        letter = c["caption"][c["caption"].index("&") + 1]
        expect_equal(got["tag"], "BUTTON", f"{c['name']} element")
        expect_equal(got["text"], c["caption"].replace("&", ""), f"{c['name']} caption")
        expect_equal(got["underlined"], letter, f"{c['name']} underlined letter")
        expect_equal(got["key"], letter.lower(), f"{c['name']} access key")
        expect(not got["clipped"], f"{c['name']} caption clipped")
    # Tab order: from the text box through every button, as the design numbers them.
    p.eval("document.getElementById('Memo1').focus()")
    visited = []
    for _ in DESIGN["controls"]:
        visited.append(p.eval("document.activeElement.id"))
        p.key("Tab", "Tab", 9)
    expect_equal(visited, [c["name"] for c in sorted(DESIGN["controls"], key=lambda c: c["tab"])],
                 "tab order")
    # What a screen reader is told: the text box's name and each button's.
    p.call("Accessibility.enable")
    nodes = p.call("Accessibility.getFullAXTree")["nodes"]
    named = {(n.get("role", {}).get("value"), n.get("name", {}).get("value")) for n in nodes}
    expect(("textbox", "Tekst") in named, "the text box is not named Tekst")
    for c in BUTTONS:
        expect(("button", c["caption"].replace("&", "")) in named, f"no button named {c['caption']}")


def check_access_keys(p, origin):
    """Alt with each underlined letter presses its button."""
    p.eval("window.pressed = []; for (const b of document.querySelectorAll('#window button')) "
           "b.addEventListener('click', () => pressed.push(b.id));")
    set_text(p, "> Zażółć")
    # Alt+W's read of the clipboard may end after Alt+D has selected the whole
    # text, and the system's clipboard outlives a browser context: with
    # nothing on it, the paste leaves the box alone whenever it ends.
    put_on_clipboard(p, "")
    order = sorted(BUTTONS, key=lambda c: c["command"] == "About")  # the box goes last
    for c in order:
        alt_key(p, c["caption"][c["caption"].index("&") + 1].lower())
    expect_equal(p.eval("pressed"), [c["name"] for c in order], "buttons pressed by Alt+letter")
    p.wait("document.getElementById('about').open", "the About box after Alt+O")
    expect_equal(box(p)[0][:6], "Zażółć", "text after Alt+F")


def check_format(p, origin):
    """The core's Format decision, the box's selection kept when untouched, and Ctrl+Z."""
    for name, text, (start, end), result in FORMAT_CASES:
        set_text(p, text, start, end)
        p.click(button_for("Format"))
        if result is None:
            # Nothing is to change, so there is nothing to wait for but the click itself.
            p.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))", True)
            expect_equal(box(p), [text, start, end], f"{name}: untouched with its selection")
            continue
        p.wait(f"document.getElementById('Memo1').value === {js(result)}", f"{name}: formatted")
        expect_equal(box(p), [result, units(result), units(result)], f"{name}: text and caret")
        ctrl_z(p)
        expect_equal(box(p), [text, start, end], f"{name}: Ctrl+Z")
        ctrl_z(p, shift=True)
        expect_equal(box(p)[0], result, f"{name}: Ctrl+Shift+Z")


def check_crlf(p, origin):
    """A text area keeps line ends as LF: CR LF and a lone CR become LF as the text goes in."""
    set_text(p, "> a\r\n> b\rc")
    expect_equal(box(p)[0], "> a\n> b\nc", "CR LF in the box")
    p.click(button_for("Format"))
    p.wait("document.getElementById('Memo1').value === 'a\\nb\\nc'", "CR LF text formatted")


def check_paste(p, origin):
    """Wklej over the selection and at the caret, one step of Ctrl+Z, Polish letters and CR LF."""
    cases = [("over a selection", "abcdef", 2, 4, "Wklejone", "abWklejoneef"),
             ("at the caret", "abcdef", 3, 3, "Żółw", "abcŻółwdef"),
             ("into an empty box", "", 0, 0, "> x\r\ny", "> x\ny"),
             ("nothing on the clipboard", "abc", 1, 2, "", "abc")]
    for name, text, start, end, pasted, result in cases:
        set_text(p, text, start, end)
        put_on_clipboard(p, pasted)
        p.click(button_for("Paste"))
        if pasted == "":
            p.eval("new Promise(r => setTimeout(r, 50))", True)
            expect_equal(box(p), [text, start, end], f"{name}: untouched")
            continue
        p.wait(f"document.getElementById('Memo1').value === {js(result)}", f"{name}: pasted")
        caret = start + units(pasted.replace("\r\n", "\n"))
        expect_equal(box(p)[1:], [caret, caret], f"{name}: caret after the text")
        expect_equal(status(p), "", f"{name}: status line")
        ctrl_z(p)
        expect_equal(box(p), [text, start, end], f"{name}: Ctrl+Z")


def check_paste_refused(p, origin):
    """Without the permission: one Polish line, nothing in the box changes."""
    set_text(p, "abcdef", 1, 3)
    p.click(button_for("Paste"))
    line = p.wait("document.getElementById('status').textContent", "the refusal line")
    expect("Ctrl+V" in line and "schowka" in line, f"refusal line: {line!r}")
    expect_equal(box(p), ["abcdef", 1, 3], "box after a refused paste")


def check_copy(p, origin):
    """Do schowka selects the whole text and puts it on the clipboard."""
    text = "Zażółć gęślą jaźń\n> 😀 ostatnia linia"
    set_text(p, text, 2, 2)
    put_on_clipboard(p, "stare")
    p.click(button_for("Copy"))
    wait_until(lambda: clipboard(p) == text, "the text on the clipboard")
    expect_equal(box(p), [text, 0, units(text)], "whole text selected")
    expect_equal(p.eval("document.activeElement.id"), "Memo1", "focus")


def check_copy_refused(p, origin):
    text = "Zażółć\ngęślą"
    set_text(p, text, 1, 1)
    p.click(button_for("Copy"))
    line = p.wait("document.getElementById('status').textContent", "the refusal line")
    expect("Ctrl+C" in line, f"refusal line: {line!r}")
    expect_equal(box(p), [text, 0, len(text)], "whole text selected after a refused copy")


def check_about(p, origin):
    """O programie: the title and the three lines; Esc and OK close it, focus comes back."""
    for close in ("Escape", "OK"):
        p.click(button_for("About"))
        p.wait("document.getElementById('about').open", "the About box")
        expect_equal(p.eval("document.getElementById('about-title').textContent"),
                     "Pryzmol Wertal", "About title")
        expect_equal(p.eval("document.getElementById('about-text').innerText").split("\n"),
                     read_about_lines(), "About lines")
        expect_equal(p.eval("document.activeElement.id"), "about-ok", "focus in the box")
        if close == "Escape":
            p.key("Escape", "Escape", 27)
        else:
            p.click("#about-ok")
        p.wait("!document.getElementById('about').open", f"the box closed by {close}")
        expect_equal(p.eval("document.activeElement.id"), button_for("About")[1:],
                     f"focus back after {close}")


def check_exit(p, origin):
    """Koniec: a tab the user opened stays, with its text, and says how to close it; a
    window that a script opened closes."""
    set_text(p, "> mój tekst", 2, 4)
    p.click(button_for("Exit"))
    line = p.wait("document.getElementById('status').textContent", "the line about closing")
    expect("Ctrl+W" in line, f"closing line: {line!r}")
    expect_equal(box(p), ["> mój tekst", 2, 4], "text after Koniec")

    browser = p.browser
    p.eval("window.open(location.href, '_blank', 'popup'), true")
    created = browser.wait_for_event(
        "Target.targetCreated", match=lambda e: e["targetInfo"].get("openerId") == p.target)
    target = created["targetInfo"]["targetId"]
    session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})[
        "sessionId"]
    popup = Page(browser, target, session)
    popup.wait("document.readyState === 'complete' && typeof Module !== 'undefined' "
               "&& Module.calledRun === true", "the script-opened page")
    popup.click(button_for("Exit"), answered=False)
    browser.wait_for_event("Target.targetDestroyed", match=lambda e: e["targetId"] == target)


def check_big_text(p, origin):
    """10 MB of quoted mail: the whole box through the core and back, against the
    same rule as a regular expression."""
    p.eval(f"window.original = {mail_like(10_000_000)}; "
           "document.getElementById('Memo1').value = original; true")
    started = time.monotonic()
    p.click(button_for("Format"))
    p.wait("document.getElementById('Memo1').value !== original", "10 MB formatted", timeout=300)
    seconds = time.monotonic() - started
    expect(p.eval("document.getElementById('Memo1').value === "
                  "original.replace(/> ?|\\x03/g, '')"), "10 MB: not the rule's result")
    return f"{seconds:.1f} s"


# Phones in portrait and landscape, the narrowest first.
PHONES = [(320, 568), (360, 640), (412, 915), (640, 360)]
# The two layouts: the designed window on a desktop, and a phone's by touch.
AXE_VIEWS = [(" 1000 x 700", {"width": 1000, "height": 700}),
             (" 360 x 640 by touch", {"width": 360, "height": 640, "mobile": True, "scale": 3})]


def check_touch_layout(p, origin):
    """A phone's screen: every button a fingertip's size, text at 16 px, nothing wider than
    the screen, the text box taking the height the rest leaves; then the everyday road by
    taps, with paragraphs joined."""
    got = touch_layout(p)
    expect_touch_layout(got)
    width = got["width"]

    # Paste, join, Format and copy, each by a tap.
    name, passage = OPTION_PASSAGES[0]
    joined = filtered(passage, "-a")
    put_on_clipboard(p, passage)
    p.tap("label:has(#join-paragraphs)")
    p.wait("document.getElementById('join-paragraphs').checked", "the option ticked by a tap")
    p.tap(button_for("Paste"))
    p.wait(f"document.getElementById('Memo1').value === {js(passage)}", "pasted by a tap")
    p.tap(button_for("Format"))
    p.wait(f"document.getElementById('Memo1').value === {js(joined)}", "joined by a tap")
    put_on_clipboard(p, "stare")
    p.tap(button_for("Copy"))
    wait_until(lambda: clipboard(p) == joined, "the joined text copied by a tap")

    # The About box: on the screen, its text at 16 px, its OK a fingertip's size.
    p.tap(button_for("About"))
    p.wait("document.getElementById('about').open", "the About box by a tap")
    about = p.eval("""(() => {
        const box = document.getElementById('about').getBoundingClientRect();
        const ok = document.getElementById('about-ok').getBoundingClientRect();
        return {box: [box.left, box.right], ok: [ok.width, ok.height],
                fonts: [...document.querySelectorAll('#about, #about *')]
                    .map(e => parseFloat(getComputedStyle(e).fontSize))};
    })()""")
    expect(about["box"][0] >= 0 and about["box"][1] <= width, f"About box at {about['box']}")
    expect(about["ok"][0] >= 44 and about["ok"][1] >= 44, f"About's OK is {about['ok']}")
    expect(min(about["fonts"]) >= 16, f"About's text at {min(about['fonts'])} px")
    p.tap("#about-ok")
    p.wait("!document.getElementById('about').open", "the About box closed by a tap")


# --- The two options ---------------------------------------------------------------

FILTER = None  # the built pryzmol-wertal-cli, from the command line

def filtered(text, *arguments):
    return run_filter(FILTER, text, *arguments)


def tick(p, join, line_start):
    for selector, wanted in (("#join-paragraphs", join), ("#markers-at-line-start-only", line_start)):
        if p.eval(f"document.querySelector({js(selector)}).checked") != wanted:
            p.click(selector)
            p.wait(f"document.querySelector({js(selector)}).checked === {js(wanted)}",
                   f"{selector} {'ticked' if wanted else 'cleared'}")


def format_with_button(p, text):
    """Format on `text`; the box's text once it has changed, or after a frame when the
    core leaves it."""
    set_text(p, text, 0, 0)
    p.click(button_for("Format"))
    p.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))", True)
    return box(p)[0]


def check_options(p, origin):
    """The options under the window, off at first; with them, Format gives what the filter
    gives with -a, -p and -ap; cleared again, the plain rule."""
    got = p.eval("""(() => {
        const w = document.getElementById('window').getBoundingClientRect();
        const o = document.getElementById('options');
        return {below: o.getBoundingClientRect().top >= w.bottom,
                status_below: document.getElementById('status').getBoundingClientRect().top
                              >= w.bottom,
                after_window: document.getElementById('window').nextElementSibling === o,
                captions: [...o.querySelectorAll('label')].map(l => [l.textContent.trim(),
                                                                    l.querySelector('input').id]),
                ticked: [...o.querySelectorAll('input')].map(i => i.checked)};
    })()""")
    expect(got["below"] and got["status_below"] and got["after_window"],
           f"options and status under the window: {got}")
    expect_equal(got["captions"], [["Złącz akapity", "join-paragraphs"],
                                   ["Usuń znaczniki tylko na początku wiersza",
                                    "markers-at-line-start-only"]], "options")
    expect_equal(got["ticked"], [False, False], "options at first")
    for arguments, join, line_start in OPTION_SETS:
        tick(p, join, line_start)
        for name, passage in OPTION_PASSAGES:
            expect_equal(format_with_button(p, passage), filtered(passage, arguments),
                         f"{name}, {arguments}")
    tick(p, False, False)
    for name, passage in OPTION_PASSAGES:
        expect_equal(format_with_button(p, passage), filtered(passage), f"{name}, no option")


def options_kept(p):
    return p.eval("localStorage.getItem('pryzmol-wertal-options')")


def check_options_kept(p, origin):
    """The options outlast a reload and open in a new tab as left; the text does not."""
    tick(p, True, False)
    set_text(p, "> mój tekst")
    expect_equal(json.loads(options_kept(p)),
                 {"join-paragraphs": True, "markers-at-line-start-only": False}, "kept")
    p.navigate(p.url)
    p.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core again")
    ticks = "[...document.querySelectorAll('#options input')].map(i => i.checked)"
    expect_equal(p.eval(ticks), [True, False], "options after a reload")
    expect_equal(box(p)[0], "", "text after a reload")
    tick(p, False, True)
    other = p.browser.open(p.url, p.context)
    other.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core in a new tab")
    expect_equal(other.eval(ticks), [False, True], "options in a new tab")
    expect_equal(format_with_button(other, "> a -> b\n"), "a -> b\n", "Format in the new tab")
    other.close()


# What a browser does where it keeps nothing for the page: the storage itself throws
# (cookies blocked), or every read and write does (storage turned off, or full).
STORAGE_REFUSALS = {
    "no storage": "Object.defineProperty(window, 'localStorage', { get() { "
                  "throw new DOMException('Access is denied', 'SecurityError'); } });",
    "storage that throws": "for (const name of ['getItem', 'setItem']) "
                           "Storage.prototype[name] = function () { "
                           "throw new DOMException('The quota has been exceeded', "
                           "'QuotaExceededError'); };",
}


def check_options_without_storage(p, origin):
    """Where the browser keeps nothing, the page loads without an error and the options
    work until it closes."""
    for refusal, script in STORAGE_REFUSALS.items():
        added = p.call("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        p.navigate(p.url)
        p.wait("typeof Module !== 'undefined' && Module.calledRun === true", f"{refusal}: core")
        expect_equal(p.eval("[...document.querySelectorAll('#options input')].map(i => i.checked)"),
                     [False, False], f"{refusal}: options at first")
        tick(p, True, True)
        passage = OPTION_PASSAGES[0][1]
        expect_equal(format_with_button(p, passage), filtered(passage, "-ap"),
                     f"{refusal}: Format with both options")
        p.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})


def check_colours(p, origin):
    """The system's colours: a dark scheme gives a dark window, a forced palette its own."""
    def face():
        rgb = p.eval("getComputedStyle(document.getElementById('window')).backgroundColor")
        return sum(int(v) for v in re.findall(r"\d+", rgb)[:3])
    light = face()
    p.call("Emulation.setEmulatedMedia",
           {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    dark = face()
    expect(light > 3 * 180 and dark < light / 2, f"button face light {light}, dark {dark}")
    p.call("Emulation.setEmulatedMedia", {"features": [{"name": "forced-colors", "value": "active"}]})
    expect(p.eval("matchMedia('(forced-colors: active)').matches"), "forced colours")
    p.call("Emulation.setEmulatedMedia", {"features": []})


def check_policy(p, origin):
    """The page's policy refuses a request that its own script tries."""
    blocked = p.eval("fetch(location.href).then(() => 'fetched', () => 'refused')", True)
    expect_equal(blocked, "refused", "a fetch from the page")


AXE = None  # axe-core's axe.min.js, from the command line


def check_axe(p, origin):
    """axe-core, run inside the page as it opens, finds no violation of any rule it runs,
    serious or slight."""
    with open(AXE, encoding="utf-8") as f:
        p.eval(f.read() + "\n; true")
    found = p.eval("""axe.run(document, {resultTypes: ['violations']}).then(r => r.violations.map(
        v => `${v.id} (${v.impact}): ${v.nodes.map(n => n.target.join(' ')).join(', ')}`))""", True)
    expect_equal(found, [], "axe-core's violations")
    return f"axe-core {p.eval('axe.version')}"


# --- The run ---------------------------------------------------------------------

class Run:
    def __init__(self, browser, only=None):
        self.browser = browser
        self.only = re.compile(only) if only else None
        self.results = []

    def context(self, permissions):
        """A browser context of the check's own, with nothing kept from another check,
        the clipboard granted or refused."""
        context = self.browser.new_context()
        if permissions:
            self.browser.call("Browser.grantPermissions",
                              {"permissions": CLIPBOARD, "browserContextId": context})
        else:
            for name in ("clipboard-read", "clipboard-write"):
                self.browser.call("Browser.setPermission",
                                  {"permission": {"name": name}, "setting": "denied",
                                   "browserContextId": context})
        return context

    def check(self, origin, url, check, permissions=True, private=True, label="", **view):
        name = f"{origin}: {check.__name__[len('check_'):]}{label}"
        if self.only and not self.only.search(name):
            return
        context = self.context(permissions)
        started = time.monotonic()
        try:
            p = self.browser.open(url, context, **view)
            p.url, p.context = url, context
            p.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core")
            note = check(p, origin)
            if private:
                self.private(p, url)
            p.close()
            self.results.append((name, True))
            print(f"ok    {name}{' (' + note + ')' if note else ''} "
                  f"[{time.monotonic() - started:.1f} s]", flush=True)
        except Exception as e:  # one failing check does not stop the others
            self.results.append((name, False))
            print(f"FAIL  {name}: {e}", flush=True)
            if not isinstance(e, (AssertionError, DevToolsError)):
                traceback.print_exc()
        finally:
            try:
                self.browser.call("Target.disposeBrowserContext", {"browserContextId": context})
            except DevToolsError:
                pass

    def private(self, p, url):
        """No request but the page itself, nothing stored, no error on the console."""
        requests = [e["request"]["url"] for e in p.events("Network.requestWillBeSent")]
        expect(requests and set(requests) == {url}, f"requests: {requests}")
        expect_equal(p.call("Network.getCookies")["cookies"], [], "cookies")
        expect_equal(p.eval("document.cookie"), "", "cookie")
        # The options alone, under their own key, where the browser keeps anything.
        stored = p.eval("""(() => {
            try {
                const kept = Object.keys(localStorage).map(k => [k, localStorage.getItem(k)]);
                return [kept, sessionStorage.length];
            } catch { return [[], 0]; }
        })()""")
        expect_equal(stored[1], 0, "session storage")
        for key, value in stored[0]:
            expect_equal(key, "pryzmol-wertal-options", "key in storage")
            expect_equal(sorted(json.loads(value)), ["join-paragraphs", "markers-at-line-start-only"],
                         "the options' names in storage")
            expect(all(v in (True, False) for v in json.loads(value).values()),
                   f"only ticks in storage: {value}")
        errors = [e["entry"]["text"] for e in p.events("Log.entryAdded")
                  if e["entry"]["level"] == "error"]
        errors += [e["exceptionDetails"]["text"] for e in p.events("Runtime.exceptionThrown")]
        expect_equal(errors, [], "errors on the console")


def serve(folder, port=0):
    server = subprocess.Popen(["/usr/bin/python3", "-u", "-m", "http.server", "--bind",
                               "127.0.0.1", "--directory", folder, str(port)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    port = re.search(r"port (\d+)", line)
    if not port:
        server.kill()
        raise SystemExit(f"http.server did not start: {line!r}")
    return server, int(port.group(1))


def screenshot(browser, url, path):
    # Wide enough for the designed window: a narrower one gets the touch layout.
    p = browser.open(url)
    p.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core")
    set_text(p, "> > Czy spotkanie w środę jest aktualne?\n>> Tak, o 10:00 w sali 3.\n"
             "> Dziękuję, będę punktualnie.\n\nPozdrawiam serdecznie,\nŁucja", 0, 0)
    p.eval("document.activeElement.blur()")  # the picture without a focus ring
    rect = p.eval("(() => { const r = document.getElementById('desk').getBoundingClientRect(); "
                  "return [r.left, r.top, r.width, r.height]; })()")
    shot = p.call("Page.captureScreenshot", {"format": "png", "clip": {
        "x": rect[0] - 8, "y": rect[1] - 8, "width": rect[2] + 16, "height": rect[3] + 8,
        "scale": 1}})
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    p.close()


def phone_screenshot(browser, url, path):
    """The touch layout on a 360 x 640 phone at three device pixels to the CSS pixel."""
    p = browser.open(url, width=360, height=640, mobile=True, scale=3)
    p.wait("typeof Module !== 'undefined' && Module.calledRun === true", "the core")
    set_text(p, OPTION_PASSAGES[0][1], 0, 0)
    p.eval("document.activeElement.blur()")
    shot = p.call("Page.captureScreenshot", {"format": "png"})
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    p.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--filter", required=True,
                        help="the built pryzmol-wertal-cli, which the options are checked against")
    parser.add_argument("--axe", required=True, help="axe-core's axe.min.js (npm ci in a copy "
                        "of ui/web/testing/package.json)")
    parser.add_argument("--screenshot")
    parser.add_argument("--phone-screenshot")
    parser.add_argument("--only", help="only the checks whose names this expression finds")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    global FILTER, AXE
    FILTER = os.path.abspath(args.filter)
    AXE = os.path.abspath(args.axe)
    server, port = serve(os.path.dirname(page))
    origins = [("file", "file://" + page),
               ("http", f"http://127.0.0.1:{port}/{os.path.basename(page)}")]
    try:
        with Browser() as browser:
            if args.screenshot:
                screenshot(browser, origins[0][1], args.screenshot)
            if args.phone_screenshot:
                phone_screenshot(browser, origins[0][1], args.phone_screenshot)
            run = Run(browser, args.only)
            for origin, url in origins:
                run.check(origin, url, check_design)
                run.check(origin, url, check_access_keys)
                run.check(origin, url, check_format)
                run.check(origin, url, check_crlf)
                run.check(origin, url, check_paste)
                run.check(origin, url, check_paste_refused, permissions=False)
                run.check(origin, url, check_copy)
                run.check(origin, url, check_copy_refused, permissions=False)
                run.check(origin, url, check_about)
                run.check(origin, url, check_exit, private=False)
                for width, height in PHONES:
                    run.check(origin, url, check_touch_layout, label=f" {width} x {height}",
                              width=width, height=height, mobile=True, scale=3)
                run.check(origin, url, check_options)
                run.check(origin, url, check_options_kept)
                run.check(origin, url, check_options_without_storage)
                run.check(origin, url, check_colours)
                run.check(origin, url, check_policy, private=False)
                for label, view in AXE_VIEWS:
                    run.check(origin, url, check_axe, label=label, **view)
            # Once is enough for the big text: the origin does not change its road.
            run.check("file", origins[0][1], check_big_text)
    finally:
        server.terminate()
        server.wait()
    failed = [name for name, ok in run.results if not ok]
    print(f"web page: {len(run.results) - len(failed)} checks passed, {len(failed)} failed")
    for name in failed:
        print(f"  failed: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
