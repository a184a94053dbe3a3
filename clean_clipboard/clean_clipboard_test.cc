#include "clean_clipboard/clean_clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pryzmol::clean_clipboard {
namespace {

// A clipboard that hands out one read and records what is written.
template <typename Text>
struct FakeClipboard {
  ClipboardRead<Text> content;
  WriteResult write_result = WriteResult::kDone;
  std::optional<Text> written;

  ClipboardRead<Text> Read() { return content; }
  WriteResult Write(Text clean) {
    written = std::move(clean);
    return write_result;
  }
};

struct Case {
  const char* name;
  ClipboardRead<std::string> content;
  WriteResult write_result;
  std::optional<std::string> written;
  int exit_code;
  std::string message;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"quoted text", {ReadStatus::kText, "> a\n>> b\r\n"}, WriteResult::kDone, "a\nb\r\n", 0, ""},
      {"Polish letters", {ReadStatus::kText, "> żółć"}, WriteResult::kDone, "żółć", 0, ""},
      {"NUL bytes kept",
       {ReadStatus::kText, std::string("> a\0b", 5)},
       WriteResult::kDone,
       std::string("a\0b", 3),
       0,
       ""},
      {"three characters", {ReadStatus::kText, ">>>"}, WriteResult::kDone, std::nullopt, 0, ""},
      {"three Polish letters", {ReadStatus::kText, "> ż"}, WriteResult::kDone, std::nullopt, 0, ""},
      {"nothing to remove",
       {ReadStatus::kText, "plain text"},
       WriteResult::kDone,
       std::nullopt,
       0,
       ""},
      {"empty text",
       {ReadStatus::kText, ""},
       WriteResult::kDone,
       std::nullopt,
       kExitNoText,
       NoTextMessage()},
      {"no text",
       {ReadStatus::kNoText, ""},
       WriteResult::kDone,
       std::nullopt,
       kExitNoText,
       NoTextMessage()},
      {"no answer",
       {ReadStatus::kNoAnswer, ""},
       WriteResult::kDone,
       std::nullopt,
       kExitNoAnswer,
       NoAnswerMessage()},
      {"no access",
       {ReadStatus::kNoAccess, ""},
       WriteResult::kDone,
       std::nullopt,
       kExitNoAccess,
       NoAccessMessage()},
      {"copied meanwhile",
       {ReadStatus::kText, "> a b"},
       WriteResult::kChangedMeanwhile,
       "a b",
       kExitNotWritten,
       ChangedMeanwhileMessage()},
      {"write failed",
       {ReadStatus::kText, "> a b"},
       WriteResult::kFailed,
       "a b",
       kExitNotWritten,
       CannotWriteMessage()},
  };
  return cases;
}

TEST(CleanClipboardTest, FollowsTheFormatDecisionAndSaysWhatHappened) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    FakeClipboard<std::string> clipboard{c.content, c.write_result, std::nullopt};
    const Outcome outcome = CleanClipboard(clipboard);
    EXPECT_EQ(clipboard.written, c.written);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.message, c.message);
  }
}

TEST(CleanClipboardTest, WorksOnUtf16TextToo) {
  FakeClipboard<std::wstring> clipboard{
      {ReadStatus::kText, L"> zażółć\r\n> gęślą"}, WriteResult::kDone, std::nullopt};
  EXPECT_EQ(CleanClipboard(clipboard).exit_code, kExitOk);
  EXPECT_EQ(clipboard.written, L"zażółć\r\ngęślą");

  FakeClipboard<std::wstring> short_text{
      {ReadStatus::kText, L"> ż"}, WriteResult::kDone, std::nullopt};
  EXPECT_EQ(CleanClipboard(short_text).exit_code, kExitOk);
  EXPECT_EQ(short_text.written, std::nullopt);
}

TEST(CleanClipboardArgumentsTest, HelpVersionAndUnknownOptions) {
  struct ArgumentCase {
    std::vector<std::string> arguments;
    int exit_now;
    bool prints_output;
    bool prints_error;
  };
  const std::vector<ArgumentCase> cases = {
      {{}, -1, false, false},
      {{"--help"}, kExitOk, true, false},
      {{"-h"}, kExitOk, true, false},
      {{"--version"}, kExitOk, true, false},
      {{"--bogus"}, kExitUsage, false, true},
      {{"plik.txt"}, kExitUsage, false, true},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    const Arguments parsed = ParseArguments(c.arguments);
    EXPECT_EQ(parsed.exit_now, c.exit_now);
    EXPECT_EQ(!parsed.output.empty(), c.prints_output);
    EXPECT_EQ(!parsed.error.empty(), c.prints_error);
  }
  EXPECT_NE(ParseArguments({"--bogus"}).error.find("--bogus"), std::string::npos);
  EXPECT_NE(VersionText().find(PW_VERSION), std::string::npos);
}

}  // namespace
}  // namespace pryzmol::clean_clipboard
