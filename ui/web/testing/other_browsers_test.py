#!/usr/bin/python3
"""The page in Firefox ESR (headless, WebDriver BiDi) and in WebKitGTK (the
MiniBrowser through WebKitWebDriver, on the X display in $DISPLAY), both
Debian's own, with the page opened from file://.

    other_browsers_test.py PAGE --filter PRYZMOL-WERTAL-CLI [--browser firefox|webkit]...

Prints one line per check and a summary; exits 1 when any check fails.
"""

import argparse
import http.server
import os
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_page import BrowserError, wait_until  # noqa: E402
from page_expectations import (BUTTONS, DESIGN, FORMAT_CASES, JOIN, LINE_START,  # noqa: E402
                               OPTION_PASSAGES, OPTION_SETS, OPTIONS_STORAGE_KEY, box,
                               button_for, caption_of, expect, expect_equal,
                               expect_touch_layout, js, read_about_lines, run_filter, set_text,
                               status, touch_layout, units)

CORE_READY = "typeof Module !== 'undefined' && Module.calledRun === true"
PASTE_REFUSED = ("Przeglądarka nie pozwoliła odczytać schowka. "
                 "Wklej tekst w polu klawiszami Ctrl+V.")
# A second Firefox profile: it reads the clipboard without the Paste prompt,
# which sits in the browser's own window where no input from a test reaches,
# and keeps no storage for pages.
FIREFOX_NO_PROMPT_NO_STORAGE = {"dom.events.testing.asyncClipboard": True,
                                "dom.storage.enabled": False}


def next_frame(p):
    """After a click that changes nothing there is nothing to wait for but the
    click's own handlers, which have run once a frame and a task have passed."""
    p.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))")


def ctrl(p, letter):
    p.press(letter, "Control")


# --- The checks ------------------------------------------------------------------

def check_design(p):
    """Title, language, every control where the design puts it, with its caption,
    underlined access key and font, and the tab order the design numbers."""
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
                     font: getComputedStyle(e).fontSize}};
        }})()""")
        expect_equal(got["place"], c["place"], f"{c['name']} place and size")
        expect_equal(got["font"], f"{DESIGN['font_px']}px", f"{c['name']} font size")
        if c["kind"] == "Memo":
            expect_equal(got["tag"], "TEXTAREA", "text box element")
            continue
        letter = c["caption"][c["caption"].index("&") + 1]
        expect_equal(got["tag"], "BUTTON", f"{c['name']} element")
        expect_equal(got["text"], caption_of(c), f"{c['name']} caption")
        expect_equal(got["underlined"], letter, f"{c['name']} underlined letter")
        expect_equal(got["key"], letter.lower(), f"{c['name']} access key")
    # The buttons as they stand from left to right, as the design orders them.
    expect_equal(p.eval("[...document.querySelectorAll('#window button')].sort((a, b) => "
                        "a.getBoundingClientRect().left - b.getBoundingClientRect().left)"
                        ".map(b => b.textContent)"),
                 [caption_of(c) for c in sorted(BUTTONS, key=lambda c: c["place"][0])],
                 "captions from left to right")
    p.eval("document.getElementById('Memo1').focus()")
    visited = []
    for _ in DESIGN["controls"]:
        visited.append(p.eval("document.activeElement.id"))
        p.press("Tab")
    expect_equal(visited, [c["name"] for c in sorted(DESIGN["controls"], key=lambda c: c["tab"])],
                 "tab order")


def check_format(p):
    """The core's decision for each case, the selection kept when nothing changes,
    and one Ctrl+Z back."""
    for name, text, (start, end), result in FORMAT_CASES:
        set_text(p, text, start, end)
        p.click(button_for("Format"))
        if result is None:
            next_frame(p)
            expect_equal(box(p), [text, start, end], f"{name}: untouched with its selection")
            continue
        p.wait(f"document.getElementById('Memo1').value === {js(result)}", f"{name}: formatted")
        expect_equal(box(p), [result, units(result), units(result)], f"{name}: text and caret")
        ctrl(p, "z")
        expect_equal(box(p), [text, start, end], f"{name}: Ctrl+Z")


def options_state(p):
    return p.eval(f"[{js(JOIN)}, {js(LINE_START)}].map(id => {{ const e = "
                  "document.getElementById(id); return e ? e.checked : null; })")


def set_options(p, join, line_start):
    """Clicks each option's box, as a user does, until it shows what is wanted."""
    for option, wanted in ((JOIN, join), (LINE_START, line_start)):
        if p.eval(f"document.getElementById({js(option)}).checked") != wanted:
            p.click(f"#{option}")
            p.wait(f"document.getElementById({js(option)}).checked === {js(wanted)}",
                   f"{option} clicked")


def check_options(p, filter_program):
    """Both options off at first, each inside its Polish label under the window;
    Format with them gives what the filter gives with -a, -p and -ap, and the
    plain rule with both off again; remembered after a reload, the text not."""
    expect_equal(options_state(p), [False, False], "the options at first (null: missing)")
    got = p.eval("""(() => {
        const w = document.getElementById('window').getBoundingClientRect();
        return [...document.querySelectorAll('#options input')].map(e => {
            const label = e.closest('label');
            return [e.id, e.type, label ? label.textContent.trim() : '',
                    e.getBoundingClientRect().top >= w.bottom]; });
    })()""")
    expect_equal([g[:2] for g in got], [[JOIN, "checkbox"], [LINE_START, "checkbox"]],
                 "the option boxes")
    expect(got[0][2] == "Złącz akapity", f"caption of joining: {got[0][2]!r}")
    expect(got[1][2].startswith("Usuń znaczniki") or "początku" in got[1][2],
           f"caption of the line-start rule: {got[1][2]!r}")
    expect(all(g[3] for g in got), "the options under the window")
    for arguments, join, line_start in [*OPTION_SETS, ("", False, False)]:
        set_options(p, join, line_start)
        for name, passage in OPTION_PASSAGES:
            result = run_filter(filter_program, passage, *([arguments] if arguments else []))
            set_text(p, passage, 0, 0)
            p.click(button_for("Format"))
            p.wait(f"document.getElementById('Memo1').value === {js(result)}",
                   f"{name}, {arguments or 'no option'}: what the filter gives")
    set_options(p, True, False)
    set_text(p, "> mój tekst")
    p.navigate(p.eval("location.href"))
    p.wait(CORE_READY, "the core after a reload")
    expect_equal(options_state(p), [True, False], "the options after a reload")
    stored = p.eval(f"localStorage.getItem({js(OPTIONS_STORAGE_KEY)})") or ""
    expect("mój tekst" not in stored, f"the text is stored: {stored!r}")
    set_options(p, False, False)
    p.eval("localStorage.clear()")


def check_options_without_storage(p, filter_program):
    """Where the browser keeps no storage for pages, the options still work, and
    are off again after a reload."""
    expect_equal(p.eval("(() => { try { return localStorage === null; } "
                        "catch { return true; } })()"), True, "storage refused")
    set_options(p, True, False)
    name, passage = OPTION_PASSAGES[0]
    result = run_filter(filter_program, passage, "-a")
    set_text(p, passage, 0, 0)
    p.click(button_for("Format"))
    p.wait(f"document.getElementById('Memo1').value === {js(result)}", f"{name}, -a")
    p.navigate(p.eval("location.href"))
    p.wait(CORE_READY, "the core after a reload")
    expect_equal(options_state(p), [False, False], "the options after a reload")


def check_copy(p, read_clipboard):
    """Do schowka selects the whole text and puts it on the clipboard, where a
    paste by the keyboard into a box of the page's own finds it."""
    text = "Zażółć gęślą jaźń\n> 😀 ostatnia linia"
    set_text(p, text, 2, 2)
    p.click(button_for("Copy"))
    p.wait("document.getElementById('Memo1').selectionEnd > 2", "the text selected")
    expect_equal(box(p), [text, 0, units(text)], "whole text selected")
    expect_equal(p.eval("document.activeElement.id"), "Memo1", "focus")
    wait_until(lambda: read_clipboard(p) == text, "the text on the clipboard")
    expect_equal(status(p), "", "status line")


def check_about(p):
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
            p.press("Escape")
        else:
            p.click("#about-ok")
        p.wait("!document.getElementById('about').open", f"the box closed by {close}")
        expect_equal(p.eval("document.activeElement.id"), button_for("About")[1:],
                     f"focus back after {close}")


def check_exit(p):
    """Koniec in a tab the user opened: the tab stays, with its text, and says how
    to close it."""
    # A second entry in the tab's history, as a tab has where a user went to the
    # page: a browser lets a script close a tab with one entry only.
    p.eval("(location.hash = 'otwarta', true)")
    set_text(p, "> mój tekst", 2, 4)
    p.click(button_for("Exit"))
    line = p.wait("document.getElementById('status').textContent", "the line about closing")
    expect("Ctrl+W" in line, f"closing line: {line!r}")
    expect_equal(box(p), ["> mój tekst", 2, 4], "text after Koniec")


def check_exit_opened_by_script(p):
    """Koniec in a window that a script opened: the window closes."""
    from firefox_bidi import FirefoxPage
    browser = p.browser
    browser.pump()
    since = len(browser.events)
    p.eval("(window.open(location.href, '_blank', 'popup'), true)")
    created = browser.wait_for_event("browsingContext.contextCreated",
                                     match=lambda e: not e.get("parent"), since=since)["context"]
    popup = FirefoxPage(browser, created)
    popup.wait(CORE_READY, "the script-opened page")
    popup.click(button_for("Exit"))
    browser.wait_for_event("browsingContext.contextDestroyed",
                           match=lambda e: e["context"] == created, since=since)


def check_phone(p):
    """A narrow window: the touch layout, as on Chromium's phones, and a tap formats."""
    got = touch_layout(p)
    expect(got["width"] <= 600, f"the window is not narrow: {got['width']} px")
    expect_touch_layout(got)
    set_text(p, "> Zażółć")
    p.tap(button_for("Format"))
    p.wait("document.getElementById('Memo1').value === 'Zażółć'", "Format by a tap")


def check_paste_refused(p):
    """A read of the clipboard that the browser refuses: the Polish line, nothing
    in the box changes."""
    set_text(p, "abcdef", 1, 3)
    # The button pressed by a script, not by the user: no activation, and the
    # browser refuses the read.
    p.run_script(f"document.querySelector({js(button_for('Paste'))}).click()",
                 user_activation=False)
    p.wait(f"document.getElementById('status').textContent === {js(PASTE_REFUSED)}",
           "the refusal line")
    expect_equal(box(p), ["abcdef", 1, 3], "box after a refused paste")


def check_paste_waiting(p, put_on_clipboard):
    """Wklej while the browser's own Paste prompt waits for the user: the page
    goes on answering, and Format works meanwhile."""
    put_on_clipboard(p, "z innej strony")
    set_text(p, "abcdef", 1, 3)
    p.click(button_for("Paste"))
    next_frame(p)
    expect_equal([box(p), status(p)], [["abcdef", 1, 3], ""], "box and status while waiting")
    set_text(p, "> Zażółć gęślą")
    p.click(button_for("Format"))
    p.wait("document.getElementById('Memo1').value === 'Zażółć gęślą'",
           "Format while the paste waits")
    p.click(button_for("About"))
    p.wait("document.getElementById('about').open", "the About box while the paste waits")
    p.press("Escape")
    p.wait("!document.getElementById('about').open", "the About box closed")
    # The read still waits: nothing was pasted and nothing refused.
    expect_equal([box(p)[0], status(p)], ["Zażółć gęślą", ""], "box and status at the end")


def check_paste(p, put_on_clipboard):
    """Wklej over the selection and at the caret, Polish letters and CR LF, one
    step of Ctrl+Z."""
    cases = [("over a selection", "abcdef", 2, 4, "Wklejone", "abWklejoneef"),
             ("at the caret", "abcdef", 3, 3, "Żółw", "abcŻółwdef"),
             ("into an empty box", "", 0, 0, "> x\r\ny", "> x\ny")]
    for name, text, start, end, pasted, result in cases:
        put_on_clipboard(p, pasted)
        set_text(p, text, start, end)
        p.click(button_for("Paste"))
        p.wait(f"document.getElementById('Memo1').value === {js(result)}", f"{name}: pasted")
        caret = start + units(pasted.replace("\r\n", "\n"))
        expect_equal(box(p)[1:], [caret, caret], f"{name}: caret after the text")
        expect_equal(status(p), "", f"{name}: status line")
        ctrl(p, "z")
        expect_equal(box(p), [text, start, end], f"{name}: Ctrl+Z")


def check_webkit_paste_prompt(p):
    """Wklej with WebKitGTK's prompt: "No" gives the Polish line and leaves the box
    as it was; "Yes" pastes the other program's text at the caret, CR LF as LF."""
    from webkit_webdriver import PastePrompt, x_clipboard
    owner = x_clipboard("Żółw\r\n> z innego programu")
    try:
        prompt = PastePrompt(p)
        set_text(p, "abcdef", 1, 3)
        prompt.answer(button_for("Paste"), "No")
        p.wait(f"document.getElementById('status').textContent === {js(PASTE_REFUSED)}",
               "the refusal line")
        expect_equal(box(p), ["abcdef", 1, 3], "box after the prompt said no")
        set_text(p, "abcdef", 3, 3)
        prompt.answer(button_for("Paste"), "Yes")
        result = "abcŻółw\n> z innego programudef"
        p.wait(f"document.getElementById('Memo1').value === {js(result)}", "pasted after yes")
        caret = units("abcŻółw\n> z innego programu")
        expect_equal(box(p)[1:], [caret, caret], "caret after the text")
        expect_equal(status(p), "", "status line after yes")
        set_text(p, "> Zażółć")
        p.click(button_for("Format"))
        p.wait("document.getElementById('Memo1').value === 'Zażółć'", "Format after the prompt")
    finally:
        owner.terminate()
        owner.wait()


# --- Each browser's clipboard ------------------------------------------------------

def read_by_keyboard(p):
    """What Ctrl+V puts into a box of the page's own: the browser's own paste,
    which asks nothing."""
    p.eval("(() => { let t = document.getElementById('clipboard-probe'); if (!t) { "
           "t = document.createElement('textarea'); t.id = 'clipboard-probe'; "
           "document.body.append(t); } t.value = ''; t.focus(); })()")
    ctrl(p, "v")
    value = p.eval("document.getElementById('clipboard-probe').value")
    p.eval("document.getElementById('clipboard-probe').remove()")
    return value


class AnotherSite:
    """A site on 127.0.0.1 that puts text on the clipboard. Firefox asks before a
    page reads what another site wrote, and counts every file:// page as one."""

    def __enter__(self):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = "<!DOCTYPE html><title>Inna strona</title>".encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()

    def put_on_clipboard(self, p, text):
        other = p.browser.open(self.url)
        try:
            other.eval(f"navigator.clipboard.writeText({js(text)})")
        finally:
            other.close()


# --- The run ---------------------------------------------------------------------

class Run:
    def __init__(self, browser_name):
        self.browser_name = browser_name
        self.results = []

    def check(self, browser, url, check, *args, width=800, height=600, what=None):
        name = f"{self.browser_name}: {what or check.__name__[len('check_'):]}"
        started = time.monotonic()
        p = None
        try:
            p = browser.open(url, width=width, height=height)
            p.wait(CORE_READY, "the page's scripts and the core")
            note = check(p, *args)
            expect_equal(p.errors(), [], "script errors")
            self.results.append((name, True))
            print(f"ok    {name}{' (' + note + ')' if note else ''} "
                  f"[{time.monotonic() - started:.1f} s]", flush=True)
        except Exception as e:  # one failing check does not stop the others
            self.results.append((name, False))
            print(f"FAIL  {name}: {e}", flush=True)
            if not isinstance(e, (AssertionError, BrowserError)):
                traceback.print_exc()
        finally:
            if p:
                try:
                    p.close()
                except Exception:
                    pass

    def common(self, browser, url, filter_program, read_clipboard):
        self.check(browser, url, check_design)
        self.check(browser, url, check_format)
        self.check(browser, url, check_options, filter_program)
        self.check(browser, url, check_copy, read_clipboard)
        self.check(browser, url, check_about)
        self.check(browser, url, check_exit)
        self.check(browser, url, check_phone, width=360, height=640)


def run_firefox(run, url, filter_program):
    from firefox_bidi import Firefox
    with AnotherSite() as site:
        with Firefox() as browser:
            run.common(browser, url, filter_program, read_by_keyboard)
            run.check(browser, url, check_exit_opened_by_script)
            run.check(browser, url, check_paste_waiting, site.put_on_clipboard,
                      what="paste waiting on the prompt")
            run.check(browser, url, check_paste_refused)
        with Firefox(FIREFOX_NO_PROMPT_NO_STORAGE) as browser:
            run.check(browser, url, check_paste, site.put_on_clipboard,
                      what="paste past the prompt")
            run.check(browser, url, check_options_without_storage, filter_program)


def run_webkit(run, url, filter_program):
    from webkit_webdriver import WebKit
    with WebKit() as browser:
        run.common(browser, url, filter_program, read_by_keyboard)
        run.check(browser, url, check_paste_refused)
        run.check(browser, url, check_webkit_paste_prompt, what="paste through the prompt")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--browser", action="append", choices=["firefox", "webkit"])
    parser.add_argument("--filter", required=True,
                        help="the built pryzmol-wertal-cli, which the options must agree with")
    args = parser.parse_args()
    url = "file://" + os.path.abspath(args.page)
    runs = []
    for name in args.browser or ["firefox", "webkit"]:
        run = Run({"firefox": "Firefox ESR", "webkit": "WebKitGTK"}[name])
        runs.append(run)
        try:
            {"firefox": run_firefox, "webkit": run_webkit}[name](run, url,
                                                                 os.path.abspath(args.filter))
        except Exception as e:
            run.results.append((f"{run.browser_name}: the browser", False))
            print(f"FAIL  {run.browser_name}: {e}", flush=True)
            traceback.print_exc()
    results = [r for run in runs for r in run.results]
    failed = [name for name, ok in results if not ok]
    print(f"web page in other browsers: {len(results) - len(failed)} checks passed, "
          f"{len(failed)} failed")
    for name in failed:
        print(f"  failed: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
