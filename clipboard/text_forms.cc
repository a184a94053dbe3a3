/*
 * Picks the form in which to ask for a text, tells lists of local files from lists of links, and
 * turns the bytes received into UTF-8.
 */
#include "clipboard/text_forms.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace pryzmol::clipboard {

std::optional<std::string> ChosenTextForm(const std::vector<std::string>& offered) {
  // STRING last: it cannot carry more than Latin-1.
  static constexpr std::array<std::string_view, 4> kPreferred = {
      "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING"};
  // The order here decides, not that of the offer.
  for (const std::string_view form : kPreferred) {
    if (std::find(offered.begin(), offered.end(), form) != offered.end()) return std::string(form);
  }
  return std::nullopt;
}

bool ListsLocalFiles(std::string_view uri_list) {
  std::istringstream lines{std::string(uri_list)};
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) continue;  // comments are allowed in the list
    if (line.starts_with("file:")) return true;
  }
  return false;
}

std::string AsUtf8(std::string_view form, std::string text) {
  if (form != "STRING") return text;
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      // Latin-1 codes equal Unicode code points, and these need two bytes: 0xE9 gives 0xC0 | 3 =
      // 0xC3, then 0x80 | 0x29 = 0xA9.
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

}  // namespace pryzmol::clipboard
