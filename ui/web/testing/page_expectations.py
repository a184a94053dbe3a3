"""What the page must show and do, read from the project's sources rather than
from the page, and the cases every browser's harness puts through it; with
the few steps on the page's text box that only need a script.

Shared by the Chromium harness (page_test.py) and the Firefox and WebKitGTK
one (other_browsers_test.py), so that every engine is held to the same cases.
Anything here that touches a page needs only `p.eval(expression)`.
"""

import json
import os
import re
import subprocess

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def read_design():
    """The shared window design, from ui/main_window_design.h itself."""
    with open(os.path.join(REPOSITORY, "ui", "main_window_design.h"), encoding="utf-8") as f:
        header = f.read()
    number = lambda name: int(re.search(rf"\.{name} = (\d+)", header).group(1))
    controls = []
    for m in re.finditer(r'\{"(\w+)", ControlKind::k(\w+), \{(\d+), (\d+), (\d+), (\d+)\}, '
                         r'"([^"]*)", (\d+), Command::k(\w+)\}', header):
        name, kind, left, top, width, height, caption, tab, command = m.groups()
        controls.append({"name": name, "kind": kind, "place": [int(left), int(top), int(width),
                                                                 int(height)],
                         "caption": caption, "tab": int(tab), "command": command})
    assert len(controls) == 6, controls
    face = re.search(r'\.face = "([^"]+)"', header).group(1)
    caption = re.search(r'\.caption = "((?:[^"\\]|\\.)*)"', header).group(1).replace('\\"', '"')
    return {"caption": caption, "width": number("client_width"), "height": number("client_height"),
            "font_px": number("pixel_height"), "face": face, "controls": controls}


def read_about_lines():
    with open(os.path.join(REPOSITORY, "CMakeLists.txt"), encoding="utf-8") as f:
        cmake = f.read()
    email = re.search(r'set\(PW_AUTHOR_EMAIL "([^"]*)"', cmake).group(1)
    web = re.search(r'set\(PW_AUTHOR_WEB "([^"]*)"', cmake).group(1)
    return ["Autorem programu jest Mrowik", f"Email: {email}", f"Strona www: {web}"]


DESIGN = read_design()
BUTTONS = [c for c in DESIGN["controls"] if c["kind"] == "Button"]


def button_for(command):
    return "#" + next(c["name"] for c in BUTTONS if c["command"] == command)


def caption_of(control):
    """A button's caption as the page shows it: without the access key's '&'."""
    return control["caption"].replace("&", "")


# --- Format's cases ---------------------------------------------------------------

FORMAT_CASES = [
    # name, text, selection, result (None: untouched, with its selection)
    ("quote levels", "> > ala\n>> ma kota\n> koniec", (0, 0), "ala\nma kota\nkoniec"),
    ("Polish letters", "> Zażółć gęślą jaźń\n> ŻÓŁW", (3, 3), "Zażółć gęślą jaźń\nŻÓŁW"),
    ("code 3 and one space only", "a\x03b>  c -> d", (0, 0), "ab c -d"),
    ("all of it removed", ">>>>", (1, 3), ""),
    ("three characters", ">ab", (1, 2), None),
    ("three characters, one a surrogate pair", "😀>x", (0, 2), None),
    ("four characters with a surrogate pair", "😀> xy", (0, 0), "😀xy"),
    ("nothing to remove", "Bez cytatu, tylko tekst.", (4, 10), None),
    ("byte order mark kept", "\ufeff> abc", (0, 0), "\ufeffabc"),
    ("lone surrogate kept", "\ud800> abc\udfff", (0, 0), "\ud800abc\udfff"),
]

# The two options beside the buttons: checkboxes, off until a user turns them on.
JOIN = "join-paragraphs"
LINE_START = "markers-at-line-start-only"
OPTIONS_STORAGE_KEY = "pryzmol-wertal-options"

# Passages whose options make a difference, each at least 4 characters long (shorter texts
# stay in the box untouched, whatever the filter makes of them).
OPTION_PASSAGES = [
    ("quoted once, with -> and x > 0 inside",
     "> Cześć Marku,\n>\n"
     "> dziękuję za szybką odpowiedź. Przejrzałem dokumenty, które przesłałeś\n"
     "> wczoraj, i mam kilka uwag do harmonogramu: etap 2 -> etap 3 trzeba\n"
     "> przesunąć o tydzień, bo x > 0 dni zapasu to za mało.\n>\n> Pozdrawiam,\n> Janek\n"),
    ("quoted twice, with a list, a URL and a signature",
     "Jan Kowalski napisał:\n"
     "> Tak, termin jest realny, ale potrzebujemy jeszcze jednej osoby do\n"
     "> testów. Zobacz plan:\n> https://example.org/plan\n>\n> Anna Nowak napisała:\n"
     ">> Czy zdążymy z wdrożeniem do końca miesiąca? Klient pyta o to już\n"
     ">> drugi raz w tym tygodniu i chce dostać:\n>> - harmonogram,\n>> - listę ryzyk.\n"
     ">>\n>> -- \n>> Anna Nowak\n>> Dział Wdrożeń"),
    ("format=flowed",
     "> Dzień dobry, przesyłam zestawienie za listopad. Proszę zwrócić uwagę \n"
     "> na pozycję 12, która różni się od poprzedniego miesiąca o więcej niż \n"
     "> 10%. Wyjaśnienie jest w komentarzu.\n>\n> Pozdrawiam\n> Ola\n"),
    # Widths are counted in characters: a surrogate pair counts once, as in UTF-8.
    ("characters outside the BMP in wrapped lines",
     "> 😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀 Ala ma kota, a kot ma Alę i psa\n"
     "> 🐕 Burka.\n> Krótko 😀\n> i dalej\n"),
    ("markers inside lines, code 3",
     "> a -> b, x > 0 i <b>\n>> > głębiej\x03 tu\nbez znacznika > w środku\n"),
    ("no markers, a wrapped paragraph",
     "To jest akapit złamany przez program pocztowy w miejscu, gdzie kolejne\n"
     "słowo już się nie mieściło, więc wiersze trzeba złączyć.\n"),
]
OPTION_SETS = [("-a", True, False), ("-p", False, True), ("-ap", True, True)]


def run_filter(program, text, *arguments):
    """What the filter (pryzmol-wertal-cli) makes of `text` with `arguments`: the
    page's options must give the same."""
    return subprocess.run([program, *arguments], input=text.encode("utf-8"), check=True,
                          capture_output=True).stdout.decode("utf-8")


# --- The touch layout -----------------------------------------------------------------

def touch_layout(p):
    return p.eval("""(() => {
        const box = (e) => { const r = e.getBoundingClientRect();
                             return [r.left, r.top, r.width, r.height]; };
        const shown = [...document.body.querySelectorAll('*')]
            .filter(e => e.getClientRects().length > 0);
        const holdsText = (e) => e.matches('textarea, button, input:not([type=checkbox])')
            || [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
        const status = document.getElementById('status').getBoundingClientRect();
        return {
            width: document.documentElement.clientWidth, height: innerHeight,
            scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
            buttons: [...document.querySelectorAll('#window button')].map(b => ({
                id: b.id, caption: b.textContent, key: b.accessKey, box: box(b),
                clipped: b.scrollWidth > b.clientWidth || b.scrollHeight > b.clientHeight})),
            labels: [...document.querySelectorAll('#options label')].map(box),
            fonts: shown.filter(holdsText)
                .map(e => [e.id || e.textContent.trim() || e.tagName,
                           parseFloat(getComputedStyle(e).fontSize)]),
            sideways: shown.filter(e => { const r = e.getBoundingClientRect();
                                          return r.left < 0 || r.right > innerWidth; })
                .map(e => e.id || e.tagName),
            memo: box(document.getElementById('Memo1')),
            bottom: status.bottom,
        };
    })()""")


def expect_touch_layout(got):
    """A phone's screen, as touch_layout() measured it: every button a fingertip's size,
    text at 16 px, nothing wider than the screen, the text box taking the height the rest
    leaves."""
    width, height = got["width"], got["height"]
    expect(got["scroll"][0] <= width, f"the page scrolls sideways: {got['scroll'][0]} > {width}")
    expect_equal(got["sideways"], [], "elements past the screen's sides")
    # The design's buttons, captions and access keys, in the design's order (left to right
    # there), read here in lines from the top.
    design_order = sorted(BUTTONS, key=lambda c: c["place"][0])
    shown_order = sorted(got["buttons"], key=lambda b: (round(b["box"][1]), b["box"][0]))
    expect_equal([(b["id"], b["caption"], b["key"]) for b in shown_order],
                 [(c["name"], c["caption"].replace("&", ""),
                   c["caption"][c["caption"].index("&") + 1].lower()) for c in design_order],
                 "buttons, captions and access keys in order")
    for b in got["buttons"]:
        expect(b["box"][2] >= 44 and b["box"][3] >= 44, f"{b['id']} is {b['box'][2:]}")
        expect(not b["clipped"], f"{b['id']} caption clipped")
    for label in got["labels"]:
        expect(label[3] >= 44, f"an option's line is {label[3]} px high")
    small = [(what, size) for what, size in got["fonts"] if size < 16]
    expect_equal(small, [], "text under 16 px")
    # The text box stretches: the page ends at the screen's bottom edge, without a scroll.
    expect(got["scroll"][1] <= height, f"the page scrolls: {got['scroll'][1]} > {height}")
    expect(height - 10 <= got["bottom"] <= height, f"the page ends at {got['bottom']} of {height}")
    expect(got["memo"][3] >= height / 3, f"the text box is {got['memo'][3]} of {height} px high")


# --- Steps on the text box that need only a script ----------------------------------

def js(value):
    return json.dumps(value)


def units(text):
    """Length in UTF-16 code units, as the page counts, lone surrogates included."""
    return len(text.encode("utf-16-le", "surrogatepass")) // 2


def set_text(p, text, start=None, end=None):
    """Puts text in the box, with [start, end) selected (the caret at start when
    end is None, at the end when both are)."""
    if start is None:
        start = end = units(text)
    if end is None:
        end = start
    p.eval(f"(() => {{ const m = document.getElementById('Memo1'); m.value = {js(text)}; "
           f"m.focus(); m.setSelectionRange({start}, {end}); }})()")


def box(p):
    return p.eval("(() => { const m = document.getElementById('Memo1'); "
                  "return [m.value, m.selectionStart, m.selectionEnd]; })()")


def status(p):
    return p.eval("document.getElementById('status').textContent")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(actual, wanted, what):
    if actual != wanted:
        raise AssertionError(f"{what}: got {actual!r}, wanted {wanted!r}")
