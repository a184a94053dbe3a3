/*
 * Joins the author's contact constants with Polish labels into one text, and turns an exception of
 * any type into a line to show.
 */
#include "ui/fixed_texts.h"

#include <new>

#include "ui/author_contact.h"

namespace pryzmol::ui {

std::string AboutText(std::string_view line_break) {
  std::string text = "Autorem programu jest Mrowik";
  text += line_break;
  text += "Email: ";
  text += kAuthorEmail;
  text += line_break;
  text += "Strona www: ";
  text += kAuthorWeb;
  return text;
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its branch has to come first.
    return "Za mało pamięci, aby wykonać to polecenie.";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Nieznany błąd.";
  }
}

}  // namespace pryzmol::ui
