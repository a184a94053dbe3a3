/*
 * Checks the joined About text and the message chosen for each kind of exception.
 */
#include "ui/fixed_texts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "ui/author_contact.h"

namespace pryzmol::ui {
namespace {

TEST(AboutText, ThreeLinesJoinedWithTheGivenBreak) {
  const std::string expected =
      "Autorem programu jest Mrowik\r\nEmail: " + std::string(kAuthorEmail) +
      "\r\nStrona www: " + std::string(kAuthorWeb);
  EXPECT_EQ(AboutText("\r\n"), expected);
  // Joining with a bare newline shows that no carriage return is built into the text itself.
  EXPECT_EQ(AboutText("\n").find('\r'), std::string::npos);
}

TEST(ErrorMessage, NamesTheFault) {
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(std::runtime_error("zepsuło się"))),
            "zepsuło się");
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(std::bad_alloc())),
            "Za mało pamięci, aby wykonać to polecenie.");
  // An int is no std::exception, so this takes the catch-all branch.
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(42)), "Nieznany błąd.");
}

}  // namespace
}  // namespace pryzmol::ui
