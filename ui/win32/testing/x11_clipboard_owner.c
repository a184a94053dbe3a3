/* An X11 program that owns CLIPBOARD and serves one text from a file, the
 * way the tests need another program to misbehave:
 *
 *   x11_clipboard_owner FILE [--delay-ms N] [--vanish-after BYTES]
 *
 * It answers TARGETS, UTF8_STRING, STRING and TEXT. Texts larger than one
 * request go out in increments (INCR), 64 KiB at a time. --delay-ms waits
 * before every answer and every increment; --vanish-after ends the process
 * without a word once that many bytes have been handed out in increments,
 * leaving the reader mid-transfer. It prints "ready" once it owns the
 * clipboard and "vanished after N bytes" when it vanishes, and ends when
 * another program takes the clipboard.
 * Built by the test itself: cc x11_clipboard_owner.c -lX11 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kChunk = 64 * 1024 };

static long delay_ms = 0;
static long vanish_after = -1;

static void Pause(void) {
  if (delay_ms <= 0) return;
  struct timespec wait = {delay_ms / 1000, (delay_ms % 1000) * 1000000L};
  nanosleep(&wait, NULL);
}

/* One reader's transfer in increments. */
struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  size_t sent;
  int active;
};

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--delay-ms") == 0)
      delay_ms = atol(argv[i + 1]);
    else if (strcmp(argv[i], "--vanish-after") == 0)
      vanish_after = atol(argv[i + 1]);
    else
      return 1;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) return 1;
  fseek(file, 0, SEEK_END);
  const size_t size = (size_t)ftell(file);
  fseek(file, 0, SEEK_SET);
  unsigned char* text = malloc(size + 1);
  if (text == NULL || fread(text, 1, size, file) != size) return 1;
  fclose(file);

  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom text_atom = XInternAtom(display, "TEXT", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) return 1;
  printf("ready\n");
  fflush(stdout);

  struct Transfer transfers[16] = {0};
  size_t handed_out = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear) break;
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
      for (int i = 0; i < 16; ++i) {
        struct Transfer* t = &transfers[i];
        if (!t->active || t->requestor != event.xproperty.window ||
            t->property != event.xproperty.atom) {
          continue;
        }
        Pause();
        size_t length = size - t->sent < kChunk ? size - t->sent : kChunk;
        if (vanish_after >= 0 && handed_out + length > (size_t)vanish_after) {
          printf("vanished after %zu bytes\n", handed_out);
          fflush(stdout);
          _exit(0); /* gone mid-transfer, as a crashed program would be */
        }
        XChangeProperty(display, t->requestor, t->property, t->type, 8, PropModeReplace,
                        text + t->sent, (int)length);
        t->sent += length;
        handed_out += length;
        if (length == 0) {
          XSelectInput(display, t->requestor, NoEventMask);
          t->active = 0;
        }
        XFlush(display);
      }
      continue;
    }
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent* request = &event.xselectionrequest;
    XSelectionEvent answer = {
        .type = SelectionNotify,
        .display = display,
        .requestor = request->requestor,
        .selection = request->selection,
        .target = request->target,
        .property = request->property != None ? request->property : request->target,
        .time = request->time};
    Pause();
    if (request->target == targets) {
      const Atom offered[] = {targets, utf8, XA_STRING, text_atom};
      XChangeProperty(display, request->requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                      (const unsigned char*)offered, 4);
    } else if (request->target == utf8 || request->target == XA_STRING ||
               request->target == text_atom) {
      const Atom type = request->target == text_atom ? utf8 : request->target;
      if (size <= kChunk) {
        XChangeProperty(display, request->requestor, answer.property, type, 8, PropModeReplace,
                        text, (int)size);
      } else {
        int slot = 0;
        while (slot < 16 && transfers[slot].active) ++slot;
        if (slot == 16) {
          answer.property = None;
        } else {
          transfers[slot] = (struct Transfer){request->requestor, answer.property, type, 0, 1};
          XSelectInput(display, request->requestor, PropertyChangeMask);
          const long total = (long)size;
          XChangeProperty(display, request->requestor, answer.property, incr, 32, PropModeReplace,
                          (const unsigned char*)&total, 1);
        }
      }
    } else {
      answer.property = None;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, (XEvent*)&answer);
    XFlush(display);
  }
  XCloseDisplay(display);
  return 0;
}
