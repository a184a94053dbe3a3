// The program's fixed texts, in UTF-8.
#ifndef PRYZMOL_UI_FIXED_TEXTS_H_
#define PRYZMOL_UI_FIXED_TEXTS_H_

#include <exception>
#include <string>
#include <string_view>

namespace pryzmol::ui {

// Names the application (task bar, About box title, error box title).
inline constexpr std::string_view kApplicationTitle = "Pryzmol Wertal";

// What a screen reader calls the text box, which has no caption of its own.
inline constexpr std::string_view kTextBoxName = "Tekst";

// The About box's three lines, joined with the platform's line break.
std::string AboutText(std::string_view line_break);

// What the error box says about an exception that escaped a command.
std::string ErrorMessage(std::exception_ptr error);

}  // namespace pryzmol::ui

#endif  // PRYZMOL_UI_FIXED_TEXTS_H_
