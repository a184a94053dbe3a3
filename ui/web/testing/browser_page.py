"""A page in a browser driven through WebDriver, BiDi or classic: what the
checks do on it, whichever browser it is. A driver gives `run_script`
(a script's string result), `perform` (WebDriver input actions), `errors`,
`resize` and `close`; the rest is here, once for both.
"""

import functools
import json

import devtools

# WebDriver's codes for keys that have no character of their own.
KEYS = {"Escape": "\ue00c", "Tab": "\ue004", "Enter": "\ue007", "Control": "\ue009",
        "Shift": "\ue008", "Alt": "\ue00a"}


class BrowserError(Exception):
    pass


# The Chromium tests' wait, failing as these browsers' other faults do.
wait_until = functools.partial(devtools.wait_until, error=BrowserError)


class BrowserPage:
    def eval(self, expression):
        """The value of a JavaScript expression, a promise's once it settles.
        It travels as JSON made in the page, which keeps a lone surrogate as an
        escape that every transport carries."""
        text = self.run_script(f"Promise.resolve(({expression})).then("
                               "v => JSON.stringify(v === undefined ? null : v))")
        return None if text is None else json.loads(text)

    def wait(self, expression, what, timeout=30.0):
        return wait_until(lambda: self.eval(expression), what, timeout=timeout)

    def centre(self, selector):
        x, y = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];"
                         " })()")
        return round(x), round(y)

    def click(self, selector, pointer="mouse"):
        """A press and release in the middle of the element, as a mouse or a finger."""
        x, y = self.centre(selector)
        self.perform([{"type": "pointer", "id": pointer, "parameters": {"pointerType": pointer},
                       "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                                   {"type": "pointerDown", "button": 0},
                                   {"type": "pointerUp", "button": 0}]}])

    def tap(self, selector):
        self.click(selector, pointer="touch")

    def press(self, key, *modifiers):
        """One key, named as in KEYS or a character, with modifiers held around it."""
        held = [KEYS[m] for m in modifiers]
        value = KEYS.get(key, key)
        actions = ([{"type": "keyDown", "value": m} for m in held]
                   + [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
                   + [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.perform([{"type": "key", "id": "keyboard", "actions": actions}])
