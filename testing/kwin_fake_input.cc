// Keys and the pointer for the tests' KWin session, through KWin's fake-input
// protocol (which KWin offers to any client only when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1). One process for the whole test, so
// that the seat keeps one keyboard and one pointer. Each line on standard
// input is one command, and "ok" on standard output says the compositor has
// taken it:
//   alt+w ctrl+a Return x   chords, pressed one after another
//   pointer X Y             the pointer moved to X, Y on the screen
//   nudge DX DY             the pointer moved by DX, DY
//   press BUTTON            left, middle or right pressed
//   release BUTTON          and let go
//   click BUTTON            pressed and let go
// Letters, digits and a few named keys; modifiers are ctrl, alt and shift.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake_input = nullptr;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  if (std::string_view(interface) == org_kde_kwin_fake_input_interface.name && !fake_input) {
    // The keyboard came with the fourth version, absolute motion with the third.
    if (version < 4) return;
    fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

std::optional<std::uint32_t> KeyCode(const std::string& name) {
  static const std::map<std::string, std::uint32_t> named = {
      {"ctrl", KEY_LEFTCTRL},   {"alt", KEY_LEFTALT},
      {"shift", KEY_LEFTSHIFT}, {"Return", KEY_ENTER},
      {"Escape", KEY_ESC},      {"Tab", KEY_TAB},
      {"space", KEY_SPACE},     {"BackSpace", KEY_BACKSPACE},
      {"Delete", KEY_DELETE},   {"Home", KEY_HOME},
      {"End", KEY_END},         {"Insert", KEY_INSERT},
      {"Menu", KEY_COMPOSE},
  };
  if (const auto found = named.find(name); found != named.end()) return found->second;
  if (name.size() != 1) return std::nullopt;
  // In the order of the keyboard's rows, as the key codes number them.
  static const std::string rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const std::uint32_t first[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};
  for (std::size_t row = 0; row < 4; ++row) {
    const std::size_t at = rows[row].find(name[0]);
    if (at != std::string::npos) return first[row] + static_cast<std::uint32_t>(at);
  }
  return std::nullopt;
}

void Key(std::uint32_t code, bool down) {
  org_kde_kwin_fake_input_keyboard_key(
      fake_input, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// A chord such as "ctrl+shift+a": the modifiers held around the last key.
bool Press(const std::string& chord) {
  std::vector<std::uint32_t> codes;
  std::stringstream parts(chord);
  for (std::string part; std::getline(parts, part, '+');) {
    const std::optional<std::uint32_t> code = KeyCode(part);
    if (!code) return false;
    codes.push_back(*code);
  }
  if (codes.empty()) return false;
  for (const std::uint32_t code : codes) Key(code, true);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) Key(*code, false);
  return true;
}

std::optional<std::uint32_t> ButtonCode(const std::string& name) {
  static const std::map<std::string, std::uint32_t> buttons = {
      {"left", BTN_LEFT}, {"middle", BTN_MIDDLE}, {"right", BTN_RIGHT}};
  if (const auto found = buttons.find(name); found != buttons.end()) return found->second;
  return std::nullopt;
}

void Button(std::uint32_t code, bool down) {
  org_kde_kwin_fake_input_button(
      fake_input, code, down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
}

// A pointer command (the line's first word, then its arguments); nothing
// when the line is not one.
std::optional<bool> Point(const std::string& command, std::stringstream& arguments) {
  if (command == "pointer" || command == "nudge") {
    double x = 0;
    double y = 0;
    if (!(arguments >> x >> y)) return false;
    if (command == "pointer") {
      org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x),
                                                      wl_fixed_from_double(y));
    } else {
      org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_double(x),
                                             wl_fixed_from_double(y));
    }
    return true;
  }
  if (command != "press" && command != "release" && command != "click") return std::nullopt;
  std::string name;
  arguments >> name;
  const std::optional<std::uint32_t> code = ButtonCode(name);
  if (!code) return false;
  if (command != "release") Button(*code, true);
  if (command != "press") Button(*code, false);
  return true;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cerr << "no Wayland display\n";
    return 1;
  }
  static const wl_registry_listener listener = {&OnGlobal, &OnGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, nullptr);
  if (wl_display_roundtrip(display) < 0 || !fake_input) {
    std::cerr << "the compositor offers no fake input\n";
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "pryzmol-wertal tests", "keys for the tests");
  if (wl_display_roundtrip(display) < 0) return 1;
  std::cout << "ready" << std::endl;

  for (std::string line; std::getline(std::cin, line);) {
    std::stringstream words(line);
    std::string first;
    words >> first;
    std::optional<bool> known = Point(first, words);
    if (!known) {
      std::stringstream chords(line);
      known = true;
      for (std::string chord; chords >> chord;) known = Press(chord) && *known;
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << (*known ? "ok" : "unknown key or button") << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
