/*
 * Passes exceptions to ReportEscapedException and checks the box the user would see.
 * ReportAndClose sets up the closer before the modal call and returns a copy of what it saw, as
 * the closer ends with the function.
 */
#include "ui/win32/escaped_exception.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "ui/fixed_texts.h"
#include "ui/win32/test_support.h"
#include "ui/win32/wide_text.h"

namespace pryzmol::win32 {
namespace {

using namespace pryzmol::win32::testing;

MessageBoxSeen ReportAndClose(std::exception_ptr error) {
  MessageBoxCloser closer;
  ReportEscapedException(nullptr, L"Pryzmol Wertal", error);
  return closer.seen();
}

TEST(EscapedExceptionTest, ShowsTheMessageInAnErrorBoxAndReturns) {
  const MessageBoxSeen box =
      ReportAndClose(std::make_exception_ptr(std::runtime_error("Błąd zapisu: zażółć")));
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.title, L"Pryzmol Wertal");
  EXPECT_EQ(box.text, L"Błąd zapisu: zażółć");
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_TRUE(box.shows_icon);
}

TEST(EscapedExceptionTest, SaysWhatTheSharedTextsSayForOutOfMemory) {
  const MessageBoxSeen box = ReportAndClose(std::make_exception_ptr(std::bad_alloc()));
  ASSERT_TRUE(box.shown);
  // The expected text comes from the same ErrorMessage, so its wording can change without breaking
  // this test.
  EXPECT_EQ(box.text, Widen(ui::ErrorMessage(std::make_exception_ptr(std::bad_alloc()))));
}

}  // namespace
}  // namespace pryzmol::win32
