// The page's glue: the buttons' commands on the browser's text area and
// clipboard. Which text replaces the box, and whether any does, is the core's
// decision (format_bridge.cc); this script only carries the text's UTF-16
// code units there and back, as they are.
'use strict';

var Module = (() => {
  const memo = document.getElementById('Memo1');
  const status = document.getElementById('status');
  const about = document.getElementById('about');
  const desk = document.getElementById('desk');
  const joinParagraphs = document.getElementById('join-paragraphs');
  const markersAtLineStartOnly = document.getElementById('markers-at-line-start-only');

  const messages = {
    pasteRefused:
      'Przeglądarka nie pozwoliła odczytać schowka. Wklej tekst w polu klawiszami Ctrl+V.',
    copyRefused:
      'Przeglądarka nie pozwoliła zapisać schowka. Tekst jest zaznaczony: skopiuj go klawiszami Ctrl+C.',
    cannotClose:
      'Przeglądarka nie pozwala stronie zamknąć tej karty. Zamknij ją sam(a), np. klawiszami Ctrl+W; tekst zostaje w polu.',
    outOfMemory: status.dataset.outOfMemory,
  };

  // One line at a time: the newest says what the last command could not do.
  function say(line) {
    status.textContent = line;
  }

  let core = null;
  let coreReady;
  const whenCoreReady = new Promise((resolve) => {
    coreReady = resolve;
  });

  // TextDecoder is the fastest way out of wasm memory, but it would put U+FFFD
  // in place of a lone surrogate, which a text box may hold; such a text goes
  // unit by unit instead.
  const utf16 = new TextDecoder('utf-16le', { fatal: true, ignoreBOM: true });
  function fromUnits(units) {
    try {
      return utf16.decode(units);
    } catch {
      let text = '';
      for (let i = 0; i < units.length; i += 8192) {
        text += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
      }
      return text;
    }
  }

  // The options as pw_format takes them (format_bridge.cc).
  function optionBits() {
    return (joinParagraphs.checked ? 1 : 0) | (markersAtLineStartOnly.checked ? 2 : 0);
  }

  // The core's answer for `text`: the new text, or null to leave the box as it is.
  function formatted(text, options) {
    const length = text.length;
    const at = core._pw_input_buffer(length);
    try {
      if (!at) throw new RangeError('no memory for the text');
      // Views are taken after every call that may grow the memory.
      const units = new Uint16Array(core.HEAPU16.buffer, at, length);
      for (let i = 0; i < length; i++) units[i] = text.charCodeAt(i);
      if (!core._pw_format(length, options)) return null;
      const result = core._pw_result_data();
      return fromUnits(new Uint16Array(core.HEAPU16.buffer, result, core._pw_result_units()));
    } finally {
      core._pw_release();
    }
  }

  // The buttons' edits and the browser's undo. A page adds to a text area's
  // own undo history only through execCommand('insertText'), and Chromium
  // takes seconds over an everyday passage that way (20,000 characters in 500
  // lines: about 1 s; one line of 10 MB: 10 s). So the buttons set the text at
  // once, which starts the text area's own history afresh, and keep their
  // edits in a history of their own, which Ctrl+Z (and Undo in the context
  // menu) steps through whenever the box holds exactly what a button left in it.
  let edits = [];
  let undone = [];
  // Each edit keeps two texts alive; the oldest go once they pass four times
  // the text's length and 2 million characters, the last edit always stays.
  function keepWithinBound(length) {
    const bound = Math.max(2e6, 4 * length);
    let kept = 0;
    for (let i = edits.length - 1; i >= 0; i--) {
      kept += edits[i].before.text.length + edits[i].after.text.length;
      if (kept > bound && i < edits.length - 1) {
        edits = edits.slice(i + 1);
        break;
      }
    }
  }
  function show(state) {
    memo.value = state.text;
    memo.setSelectionRange(state.start, state.end);
  }
  // Puts `after` (text and selection) in the box as one step of the history.
  // The caller has read the box's text for `before` already: on a big text
  // every further pass over it is felt. The box takes the focus last, its
  // new text and caret in place: focused first, it cost Chromium up to a
  // quarter more of the main thread's time on the new text (200 KB by a
  // click; bench/web).
  function apply(before, after) {
    show(after);
    memo.focus();
    edits.push({ before, after });
    undone = [];
    keepWithinBound(after.text.length);
  }
  function boxState(text) {
    return { text, start: memo.selectionStart, end: memo.selectionEnd };
  }
  // Replaces [start, end) of the text with `text`, the caret after it.
  function insert(start, end, text) {
    // As the text area itself would keep it, so that the step knows the text
    // and caret that the box will really hold.
    text = text.replace(/\r\n?/g, '\n');
    const value = memo.value;
    const caret = start + text.length;
    apply(boxState(value), {
      text: value.slice(0, start) + text + value.slice(end),
      start: caret,
      end: caret,
    });
  }
  // Takes back (or, with redo, does again) the last button's edit when the
  // box holds exactly what it left there; says whether it did.
  function stepThrough(undo) {
    const from = undo ? edits : undone;
    const step = from[from.length - 1];
    if (!step || memo.value !== (undo ? step.after : step.before).text) return false;
    from.pop();
    (undo ? undone : edits).push(step);
    show(undo ? step.before : step.after);
    return true;
  }
  // The keys first: a browser whose own history is empty does not even begin
  // an undo, so no beforeinput comes.
  memo.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    const undo = key === 'z' && !event.shiftKey;
    const redo = (key === 'z' && event.shiftKey) || (key === 'y' && !event.shiftKey);
    if ((undo || redo) && stepThrough(undo)) event.preventDefault();
  });
  memo.addEventListener('beforeinput', (event) => {
    const undo = event.inputType === 'historyUndo';
    if (!undo && event.inputType !== 'historyRedo') return;
    if (stepThrough(undo)) event.preventDefault();
  });

  async function formatCommand() {
    if (!core) await whenCoreReady;
    const text = memo.value;
    let result;
    try {
      result = formatted(text, optionBits());
    } catch {
      say(messages.outOfMemory);
      return;
    }
    say('');
    if (result === null) return; // text, caret and selection stay as they are
    // A text area's text has LF line ends only, and the core keeps them.
    apply(boxState(text), { text: result, start: result.length, end: result.length });
  }

  async function pasteCommand() {
    let text;
    try {
      text = await navigator.clipboard.readText();
    } catch {
      // Refused, no clipboard outside a secure context, or none in this browser.
      say(messages.pasteRefused);
      return;
    }
    say('');
    if (text !== '') insert(memo.selectionStart, memo.selectionEnd, text);
  }

  async function copyCommand() {
    memo.focus();
    memo.select();
    try {
      await navigator.clipboard.writeText(memo.value);
    } catch {
      say(messages.copyRefused);
      return;
    }
    say('');
  }

  let focusBeforeAbout = null;
  function aboutCommand() {
    focusBeforeAbout = document.activeElement;
    about.showModal();
  }
  document.getElementById('about-ok').addEventListener('click', () => about.close());
  about.addEventListener('close', () => {
    if (focusBeforeAbout && focusBeforeAbout.focus) focusBeforeAbout.focus();
  });

  // A browser lets a script close only a window that a script opened; any
  // other tab stays, with its text, and the line says how to close it.
  function exitCommand() {
    window.close();
    if (!window.closed) say(messages.cannotClose);
  }

  const commands = {
    format: formatCommand,
    paste: pasteCommand,
    copy: copyCommand,
    about: aboutCommand,
    exit: exitCommand,
  };
  for (const button of document.querySelectorAll('#window button[data-command]')) {
    button.addEventListener('click', () => commands[button.dataset.command]());
  }

  // The options stay as the user left them, where the browser lets the page
  // keep them: only the two ticks, never the text. A browser that refuses
  // storage throws, and the page goes on with what is ticked.
  const optionsKey = 'pryzmol-wertal-options';
  const optionBoxes = [joinParagraphs, markersAtLineStartOnly];
  try {
    const kept = JSON.parse(localStorage.getItem(optionsKey));
    for (const box of optionBoxes) box.checked = kept?.[box.id] === true;
  } catch {
    // Nothing kept, or no storage: both off.
  }
  for (const box of optionBoxes) {
    box.addEventListener('change', () => {
      const kept = {};
      for (const each of optionBoxes) kept[each.id] = each.checked;
      try {
        localStorage.setItem(optionsKey, JSON.stringify(kept));
      } catch {
        // Not kept: the ticks hold until the page is closed.
      }
    });
  }

  // An on-screen keyboard covers the bottom of the page without making the
  // page smaller in every browser; the visual viewport says what is left, so
  // that the touch layout keeps the text box and the buttons above it.
  const viewport = window.visualViewport;
  if (viewport) {
    const fitVisible = () => {
      desk.style.setProperty('--visible-height', `${viewport.height * viewport.scale}px`);
    };
    viewport.addEventListener('resize', fitVisible);
    fitVisible();
  }
  memo.focus();

  // The core's WebAssembly, from the page itself: the loader fetches nothing.
  const wasmBinary = Uint8Array.from(atob(document.getElementById('core-wasm').textContent), (c) =>
    c.charCodeAt(0),
  );

  return {
    wasmBinary,
    onRuntimeInitialized() {
      core = Module;
      coreReady();
    },
  };
})();
