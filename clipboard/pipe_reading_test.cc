#include "clipboard/pipe_reading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace pryzmol::clipboard {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A writer on the other end of a pipe: writes `pieces` with `pause` before
// each, then closes its end unless told to keep it open.
class Writer {
 public:
  Writer(std::vector<std::string> pieces, milliseconds pause, bool closes)
      : thread_([this, pieces = std::move(pieces), pause, closes] {
          for (const std::string& piece : pieces) {
            std::this_thread::sleep_for(pause);
            if (write(ends_[1], piece.data(), piece.size()) < 0) break;
          }
          if (closes) close(ends_[1]);
          done_ = true;
          if (!closes) {
            while (!released_) std::this_thread::sleep_for(milliseconds(10));
            close(ends_[1]);
          }
        }) {}
  ~Writer() {
    released_ = true;
    thread_.join();
  }
  int reading_end() const { return ends_[0]; }
  bool done() const { return done_; }

 private:
  std::array<int, 2> ends_ = [] {
    // A reader that gave up closes its end; writing on must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) ends = {-1, -1};
    return ends;
  }();
  std::atomic<bool> done_ = false;
  std::atomic<bool> released_ = false;
  std::thread thread_;
};

TEST(ReadToEnd, TakesEverythingUntilTheWriterCloses) {
  Writer writer({"Zażółć ", "gęślą ", "jaźń"}, milliseconds(20), true);
  const auto text = ReadToEnd(writer.reading_end(), milliseconds(2000), Clock::time_point::max());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Zażółć gęślą jaźń");
}

TEST(ReadToEnd, GivesNothingWhenTheWriterFallsSilent) {
  Writer writer({"a part"}, milliseconds(0), false);
  EXPECT_FALSE(ReadToEnd(writer.reading_end(), milliseconds(200), Clock::time_point::max()));
}

// Each piece comes well within the patience, but the whole is not done by
// the deadline: nothing, rather than a part, and before the writer is done.
TEST(ReadToEnd, GivesNothingOnceTheDeadlinePassesThoughTheWriterStillDrips) {
  Writer writer(std::vector<std::string>(40, "kropla "), milliseconds(50), true);
  const auto text =
      ReadToEnd(writer.reading_end(), milliseconds(1000), Clock::now() + milliseconds(300));
  EXPECT_FALSE(text);
  EXPECT_FALSE(writer.done());
}

// A drop's or a selection's text as it comes through the pipe: decoded by
// its form, and nothing but "no answer" from a writer that is not done in
// time, whatever it wrote before.
struct TextCase {
  const char* name;
  std::vector<std::string> pieces;
  const char* form;
  bool closes;
  TextRead::Status status;
  std::string utf8;
};

class ReadTextToEndTest : public testing::TestWithParam<TextCase> {};

TEST_P(ReadTextToEndTest, DecodesWhatCameInTimeAndNothingElse) {
  const TextCase& c = GetParam();
  Writer writer(c.pieces, milliseconds(10), c.closes);
  const TextRead read =
      ReadTextToEnd(writer.reading_end(), c.form, Clock::now() + milliseconds(400));
  EXPECT_EQ(read.status, c.status);
  EXPECT_EQ(read.utf8, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadTextToEndTest,
    testing::Values(TextCase{"Utf8PassesThrough",
                             {"Zażółć ", "jaźń"},
                             "text/plain;charset=utf-8",
                             true,
                             TextRead::Status::kText,
                             "Zażółć jaźń"},
                    TextCase{"Latin1BecomesUtf8",
                             {"caf\xe9"},
                             "STRING",
                             true,
                             TextRead::Status::kText,
                             "caf\xc3\xa9"},
                    TextCase{
                        "EmptyIsAnEmptyText", {}, "text/plain", true, TextRead::Status::kText, ""},
                    TextCase{"SilentWriterIsNoAnswer",
                             {"a part"},
                             "text/plain",
                             false,
                             TextRead::Status::kNoAnswer,
                             ""}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

TEST(ReadTextToEnd, NoPipeIsNoAnswer) {
  const TextRead read = ReadTextToEnd(-1, "text/plain", Clock::now() + milliseconds(100));
  EXPECT_EQ(read.status, TextRead::Status::kNoAnswer);
}

}  // namespace
}  // namespace pryzmol::clipboard
