/*
 * Runs CleanClipboard and ParseArguments through tables of cases, with no desktop involved. A fake
 * clipboard hands over a prepared read and keeps what it is given to write, so a test can compare
 * the text written, the exit code and the message after one call. Where nothing may be written,
 * the expected text is nullopt, which differs from an empty text. The argument tests check how a
 * command line becomes options or an early exit.
 */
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
  // Stays nullopt until Write is called, which is how a test sees that the clipboard was left
  // alone.
  std::optional<Text> written;

  ClipboardRead<Text> Read() { return content; }
  // The text is recorded even when the result reports a failure, so the failing cases can still
  // check what was offered.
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

// The row "> a\n>> b\r\n" loses its markers and the space after them but keeps both kinds of line
// break. "> ż" takes 4 bytes in UTF-8 but is 3 characters, so it is too short and is not written.
// The text with a NUL is built with its length, 5 before and 3 after, since a plain literal would
// end at the NUL. The two write failures use "> a b", because a text under 4 characters would not
// reach Write.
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
    // A new clipboard for each row, so that a text written in one cannot pass for a write in the
    // next.
    FakeClipboard<std::string> clipboard{c.content, c.write_result, std::nullopt};
    const Outcome outcome = CleanClipboard(clipboard);
    // Two optionals are equal when both are empty or both hold the same text, so an unwanted write
    // fails here even if the exit code is right.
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

// The options reach the cleaning, and the rule that an unchanged text leaves
// the clipboard alone still holds when the options are what leave it so.
TEST(CleanClipboardTest, CleansWithTheOptionsGiven) {
  constexpr CleaningOptions kJoin{.join_paragraphs = true, .markers_at_line_start_only = false};
  constexpr CleaningOptions kAtStart{.join_paragraphs = false, .markers_at_line_start_only = true};
  constexpr CleaningOptions kBoth{.join_paragraphs = true, .markers_at_line_start_only = true};
  struct OptionCase {
    const char* name;
    CleaningOptions options;
    std::string text;
    std::optional<std::string> written;
  };
  // With no options, "-> b" loses its marker and the space after it and becomes "-b"; with markers
  // at the start only, it stays. Joining turns the inner line break into one space and keeps the
  // last one.
  const std::vector<OptionCase> cases = {
      {"joined", kJoin, "> Ala ma\n> kota i psa\n", "Ala ma kota i psa\n"},
      {"two depths stay apart", kJoin, "> a\n>> b\n", "a\nb\n"},
      // Joining keeps the length: a text of the same length is still a change.
      {"joined without markers", kJoin, "Ala ma\nkota i psa\n", "Ala ma kota i psa\n"},
      {"every marker without the option", {}, "> a -> b, x > 0 i <b>", "a -b, x 0 i <b"},
      {"markers at the start only", kAtStart, "> a -> b, x > 0 i <b>", "a -> b, x > 0 i <b>"},
      {"both", kBoth, "> Ala ma\n> kota -> psa\n", "Ala ma kota -> psa\n"},
      {"nothing at the start to remove", kAtStart, "x -> y, bez cytatu", std::nullopt},
      {"one line, nothing to join", kBoth, "Jeden wiersz, a -> b\n", std::nullopt},
      {"fewer than 4 characters", kBoth, "> a", std::nullopt},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClipboard<std::string> clipboard{{ReadStatus::kText, c.text}, WriteResult::kDone, {}};
    const Outcome outcome = CleanClipboard(clipboard, c.options);
    EXPECT_EQ(clipboard.written, c.written);
    EXPECT_EQ(outcome.exit_code, kExitOk);
    EXPECT_EQ(outcome.message, "");
  }

  // The break between the joined lines is \r\n, two characters that become one space, while the
  // \r\n at the end and the "->" inside the line stay.
  FakeClipboard<std::wstring> wide{
      {ReadStatus::kText, L"> zażółć gęślą\r\n> jaźń -> koniec\r\n"}, WriteResult::kDone, {}};
  EXPECT_EQ(CleanClipboard(wide, kBoth).exit_code, kExitOk);
  EXPECT_EQ(wide.written, L"zażółć gęślą jaźń -> koniec\r\n");
}

TEST(CleanClipboardArgumentsTest, OptionsCombineInEitherSpelling) {
  struct OptionsCase {
    std::vector<std::string> arguments;
    bool join;
    bool at_start;
  };
  // Giving -a twice is the same as giving it once: an option switches on and does not toggle.
  const std::vector<OptionsCase> cases = {
      {{}, false, false},
      {{"-a"}, true, false},
      {{"--zlacz-akapity"}, true, false},
      {{"-p"}, false, true},
      {{"--tylko-na-poczatku"}, false, true},
      {{"-a", "-p"}, true, true},
      {{"-ap"}, true, true},
      {{"-pa"}, true, true},
      {{"--tylko-na-poczatku", "-a"}, true, true},
      {{"-a", "-a"}, true, false},
  };
  for (const OptionsCase& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const Arguments parsed = ParseArguments(c.arguments);
    EXPECT_EQ(parsed.exit_now, -1);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.join_paragraphs, c.join);
    EXPECT_EQ(parsed.options.markers_at_line_start_only, c.at_start);
  }
}

TEST(CleanClipboardArgumentsTest, HelpVersionAndUnknownOptions) {
  struct ArgumentCase {
    std::vector<std::string> arguments;
    int exit_now;
    bool prints_output;
    bool prints_error;
  };
  // A bad argument must be the last of its row, because the check below looks for the last one in
  // the error. Help wins over an option before it, one unknown letter spoils a whole group such as
  // "-ax", and long names are taken neither shortened nor with a value.
  const std::vector<ArgumentCase> cases = {
      {{}, -1, false, false},
      {{"--help"}, kExitOk, true, false},
      {{"-h"}, kExitOk, true, false},
      {{"--version"}, kExitOk, true, false},
      {{"-a", "--help"}, kExitOk, true, false},
      {{"--bogus"}, kExitUsage, false, true},
      {{"plik.txt"}, kExitUsage, false, true},
      {{"-"}, kExitUsage, false, true},
      {{"-ax"}, kExitUsage, false, true},
      {{"-a", "--zlacz"}, kExitUsage, false, true},
      {{"--zlacz-akapity=tak"}, kExitUsage, false, true},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
    const Arguments parsed = ParseArguments(c.arguments);
    EXPECT_EQ(parsed.exit_now, c.exit_now);
    EXPECT_EQ(!parsed.output.empty(), c.prints_output);
    EXPECT_EQ(!parsed.error.empty(), c.prints_error);
    // The one it does not know is named as given, in Polish quotation marks.
    if (c.prints_error) {
      EXPECT_NE(parsed.error.find("„" + c.arguments.back() + "”"), std::string::npos)
          << parsed.error;
    }
  }
  // Each option is explained with an example.
  for (const char* option : {"-a, --zlacz-akapity", "-p, --tylko-na-poczatku", "→"}) {
    EXPECT_NE(HelpText().find(option), std::string::npos) << option;
  }
  EXPECT_NE(VersionText().find(PW_VERSION), std::string::npos);
}

}  // namespace
}  // namespace pryzmol::clean_clipboard
