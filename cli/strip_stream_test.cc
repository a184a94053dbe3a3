#include "cli/strip_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cli/byte_io.h"
#include "text/strip_quote_marks_reference.h"

#if defined(_WIN32)
#define PW_FILENO _fileno
#else
#define PW_FILENO fileno
#endif

namespace pryzmol::cli {
namespace {

namespace fs = std::filesystem;

class StripStreamTest : public ::testing::Test {
 protected:
  StripStreamTest()
      : dir_(fs::temp_directory_path() /
             ("pryzmol-stream-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
  }
  ~StripStreamTest() override {
    for (const int fd : opened_) Close(fd);
    for (std::FILE* file : outputs_) std::fclose(file);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A descriptor reading a new file with these bytes.
  int Input(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    int error = 0;
    const int fd = OpenForReading((dir_ / name).string(), error);
    EXPECT_GE(fd, 0) << ErrorText(error);
    opened_.push_back(fd);
    return fd;
  }

  // A descriptor writing a new file (and refusing reads).
  int Output(const std::string& name) {
    std::FILE* file = std::fopen((dir_ / name).string().c_str(), "wb");
    EXPECT_NE(file, nullptr);
    outputs_.push_back(file);
    return PW_FILENO(file);
  }

  std::string Contents(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static StreamStatus Strip(int in_fd, int out_fd, QuoteMarkStripper& stripper, std::size_t chunk) {
    std::vector<char> in(chunk), out(chunk);
    return StripStream(in_fd, out_fd, stripper, in, out);
  }

  const fs::path dir_;
  std::vector<int> opened_;
  std::vector<std::FILE*> outputs_;
};

// Small chunks put a chunk boundary at every kind of neighbourhood.
TEST_F(StripStreamTest, AnyChunkSizeGivesTheWholeTextsResult) {
  std::mt19937 random(12);
  const std::string_view alphabet = "> \3a\n";
  std::string text(3000, '\0');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  const std::string expected = testing_reference::StripByDropMarks(text);
  for (const std::size_t chunk : {1u, 2u, 3u, 63u, 64u, 65u, 100u, 4096u}) {
    const std::string name = "out" + std::to_string(chunk);
    QuoteMarkStripper stripper;
    const StreamStatus status = Strip(Input("in", text), Output(name), stripper, chunk);
    EXPECT_EQ(status.outcome, StreamStatus::kDone);
    std::fflush(outputs_.back());
    EXPECT_TRUE(Contents(name) == expected) << "chunk " << chunk;
  }
}

TEST_F(StripStreamTest, OneStripperJoinsInputsIntoOneText) {
  QuoteMarkStripper stripper;
  const int out = Output("out");
  EXPECT_EQ(Strip(Input("a", "a>"), out, stripper, 16).outcome, StreamStatus::kDone);
  EXPECT_EQ(Strip(Input("b", " b"), out, stripper, 16).outcome, StreamStatus::kDone);
  EXPECT_EQ(Contents("out"), "ab");
}

TEST_F(StripStreamTest, ReportsWhichSideFailed) {
  QuoteMarkStripper stripper;
  const int write_only = Output("out");
  const StreamStatus read_failed = Strip(write_only, write_only, stripper, 16);
  EXPECT_EQ(read_failed.outcome, StreamStatus::kReadFailed);
  EXPECT_NE(read_failed.error, 0);
  const int read_only = Input("in", "text");
  const StreamStatus write_failed = Strip(Input("in2", "text"), read_only, stripper, 16);
  EXPECT_EQ(write_failed.outcome, StreamStatus::kWriteFailed);
  EXPECT_NE(write_failed.error, 0);
}

}  // namespace
}  // namespace pryzmol::cli
