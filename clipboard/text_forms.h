// How a text is read from a clipboard on X11 and Wayland alike: the forms it
// is asked for, and the offers that are not text though they carry some.
#ifndef PRYZMOL_CLIPBOARD_TEXT_FORMS_H_
#define PRYZMOL_CLIPBOARD_TEXT_FORMS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pryzmol::clipboard {

// What reading the clipboard's text gave.
struct TextRead {
  enum class Status {
    kText,      // `utf8` holds it (possibly empty)
    kNoText,    // nobody owns the clipboard, or it offers no text
    kNoAnswer,  // the owner did not hand its text over in time
  };
  Status status = Status::kNoText;
  std::string utf8;
};

// The form to ask for among those offered, most faithful first; nothing when
// no form is text. The names are the same on X11 (target atoms) and Wayland
// (MIME types).
std::optional<std::string> ChosenTextForm(const std::vector<std::string>& offered);

// A file manager offers the names of copied files as text beside their list
// (text/uri-list); a paste takes such an offer for files, not for text.
inline constexpr std::string_view kUriListForm = "text/uri-list";
bool ListsLocalFiles(std::string_view uri_list);

// A text in `form` as UTF-8: STRING is Latin-1, every other form UTF-8.
std::string AsUtf8(std::string_view form, std::string text);

}  // namespace pryzmol::clipboard

#endif  // PRYZMOL_CLIPBOARD_TEXT_FORMS_H_
