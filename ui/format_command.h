// What the Format command does to the text box's text, toolkit-free.
#ifndef PRYZMOL_UI_FORMAT_COMMAND_H_
#define PRYZMOL_UI_FORMAT_COMMAND_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/quoted_text_cleaner.h"

namespace pryzmol::ui {

// Texts shorter than this, in characters, are left as they are.
inline constexpr std::size_t kFormatMinimumCharacters = 4;

// The text that replaces the whole text box, or nothing when the box must be
// left untouched (too short, or nothing to remove) so that its caret and
// selection stay. A character is a code point: a UTF-8 sequence or a UTF-16
// surrogate pair counts once. The window always uses the plain rule; the
// clipboard cleaner may ask for the options.
std::optional<std::string> FormattedText(std::string_view current, CleaningOptions options = {});
std::optional<std::u16string> FormattedText(std::u16string_view current,
                                            CleaningOptions options = {});
std::optional<std::wstring> FormattedText(std::wstring_view current, CleaningOptions options = {});

}  // namespace pryzmol::ui

#endif  // PRYZMOL_UI_FORMAT_COMMAND_H_
