/*
 * Runs the stream functions on real descriptors and compares the bytes that arrive with a result
 * computed from the whole text at once. The fixture gives each test a folder of its own, opens
 * inputs and outputs there and closes them at the end. A helper class feeds the same bytes through
 * a pipe from a second thread, so that short reads are covered as well as whole chunks.
 */
#include "cli/strip_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/byte_io.h"
#include "text/strip_quote_marks_reference.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define PW_FILENO _fileno
#else
#include <unistd.h>
#define PW_FILENO fileno
#endif

namespace pryzmol::cli {
namespace {

namespace fs = std::filesystem;

class StripStreamTest : public ::testing::Test {
 protected:
  // The random suffix keeps test processes running at the same time out of each other's folders.
  StripStreamTest()
      : dir_(fs::temp_directory_path() /
             ("pryzmol-stream-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
  }
  ~StripStreamTest() override {
    // Descriptors and streams are closed before the folder goes, since Windows does not normally
    // delete a file that is still open.
    for (const int fd : opened_) Close(fd);
    for (std::FILE* file : outputs_) std::fclose(file);
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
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
    // The FILE stays in outputs_ as the owner of this descriptor, so a test must not close the
    // number itself.
    return PW_FILENO(file);
  }

  std::string Contents(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Both buffers get the chunk's size, which meets StripStream's demand that the output buffer be
  // no smaller than the input buffer.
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
  // A fixed seed makes a failure repeatable. The alphabet has five characters, as the octal escape
  // ends before the "a", so markers, spaces and line breaks meet often.
  std::mt19937 random(12);
  const std::string_view alphabet = "> \3a\n";
  std::string text(3000, '\0');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  const std::string expected = testing_reference::StripByDropMarks(text);
  // A chunk of 1 parts every marker from the space after it, while 4096 is more than the 3000
  // bytes of the text.
  for (const std::size_t chunk : {1u, 2u, 3u, 63u, 64u, 65u, 100u, 4096u}) {
    const std::string name = "out" + std::to_string(chunk);
    QuoteMarkStripper stripper;
    const StreamStatus status = Strip(Input("in", text), Output(name), stripper, chunk);
    EXPECT_EQ(status.outcome, StreamStatus::kDone);
    std::fflush(outputs_.back());
    EXPECT_TRUE(Contents(name) == expected) << "chunk " << chunk;
  }
}

// The first input ends in a marker and the second begins with the space that belongs to it. The
// stripper remembers the marker between the calls, so the space goes too and "ab" is left; a new
// stripper for the second input would leave "a b".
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
  // The output was opened with "wb", so the very first read is refused and nothing gets as far as
  // writing.
  const StreamStatus read_failed = Strip(write_only, write_only, stripper, 16);
  EXPECT_EQ(read_failed.outcome, StreamStatus::kReadFailed);
  EXPECT_NE(read_failed.error, 0);
  const int read_only = Input("in", "text");
  // "text" holds no markers, so there are bytes to write, and the descriptor opened for reading
  // refuses them.
  const StreamStatus write_failed = Strip(Input("in2", "text"), read_only, stripper, 16);
  EXPECT_EQ(write_failed.outcome, StreamStatus::kWriteFailed);
  EXPECT_NE(write_failed.error, 0);
}

// The bytes of `text` through a pipe, written by a thread of their own, as
// another program would write them.
class PipeInput {
 public:
  // The writing needs its own thread: a pipe holds a limited amount, so writing a long text before
  // anyone reads would block for ever.
  explicit PipeInput(std::string text) : text_(std::move(text)) {
    int ends[2];
#if defined(_WIN32)
    // Binary mode keeps Windows from translating line breaks, which would change the "\r\n" in the
    // test's text.
    EXPECT_EQ(_pipe(ends, 1 << 16, _O_BINARY), 0);
#else
    EXPECT_EQ(pipe(ends), 0);
#endif
    read_end_ = ends[0];
    // The write end is captured by value because the array is gone once the constructor returns.
    writer_ = std::thread([this, write_end = ends[1]] {
      WriteAll(write_end, text_.data(), text_.size());
      // The reader sees the end of its input only when the write end is closed.
      Close(write_end);
    });
  }
  ~PipeInput() {
    // The test has to read the pipe to its end before this runs, or the join could wait for a
    // writer stuck on a full pipe.
    writer_.join();
    Close(read_end_);
  }
  int fd() const {
    return read_end_;
  }

 private:
  std::string text_;
  int read_end_ = -1;
  std::thread writer_;
};

// A pipe hands over what its writer has written so far, a file whole
// chunks: the same bytes either way, with and without the cleaning options.
TEST_F(StripStreamTest, FileAndPipeGiveTheSameBytes) {
  std::mt19937 random(5);
  const std::string_view atoms[] = {"> ", ">", "słowo ", "zdanie.", "\n", "\r\n", "\3", " "};
  std::string text;
  // The text ends up at 9 MiB and 777 to 783 bytes, as the longest atom has 7 bytes in UTF-8. That
  // is 72 whole chunks of 128 KiB and a short last one.
  while (text.size() < (std::size_t{9} << 20) + 777) {
    text += atoms[std::uniform_int_distribution<std::size_t>(0, std::size(atoms) - 1)(random)];
  }
  const std::string stripped = testing_reference::StripByDropMarks(text);
  {
    QuoteMarkStripper from_file, from_pipe;
    EXPECT_EQ(Strip(Input("in", text), Output("file"), from_file, kChunkBytes).outcome,
              StreamStatus::kDone);
    PipeInput pipe(text);
    EXPECT_EQ(Strip(pipe.fd(), Output("pipe"), from_pipe, kChunkBytes).outcome,
              StreamStatus::kDone);
    std::fflush(nullptr);
    EXPECT_TRUE(Contents("file") == stripped);
    EXPECT_TRUE(Contents("pipe") == stripped);
  }
  const CleaningOptions join{.join_paragraphs = true};
  const std::string joined = CleanQuotedText(text, join);
  for (const bool through_pipe : {false, true}) {
    // Each pass needs a fresh cleaner, since a used one could carry state from the previous text
    // into this one.
    QuotedTextCleaner<char> cleaner(join);
    std::vector<char> in(kChunkBytes);
    std::string out;
    const int output = Output("joined");
    // In the file pass this pipe is given no bytes, so its writer ends at once and nobody has to
    // read it.
    PipeInput pipe(through_pipe ? text : "");
    const int input = through_pipe ? pipe.fd() : Input("in", text);
    EXPECT_EQ(CleanStream(input, output, cleaner, in, out).outcome, StreamStatus::kDone);
    // Without this step the end of the text that the cleaner still holds would be missing from the
    // output.
    EXPECT_EQ(FinishCleaning(output, cleaner, out).outcome, StreamStatus::kDone);
    std::fflush(nullptr);
    EXPECT_TRUE(Contents("joined") == joined) << (through_pipe ? "pipe" : "file");
  }
}

// Standard input may be a file already partly read by the program before
// (`{ read first; pryzmol-wertal-cli; } < file`): the rest is what is taken,
// and the file is then read to its end.
TEST_F(StripStreamTest, FileIsTakenFromItsOffset) {
  // The first line is exactly 8 bytes long, so reading 8 leaves the offset at the start of the
  // second line, where substr(8) begins too.
  std::string text = "> first\n";
  while (text.size() < (std::size_t{5} << 20)) text += "> line of text\n";
  const int input = Input("in", text);
  char first[8];
  ASSERT_EQ(ReadSome(input, first, sizeof first), 8);
  QuoteMarkStripper stripper;
  EXPECT_EQ(Strip(input, Output("out"), stripper, kChunkBytes).outcome, StreamStatus::kDone);
  std::fflush(nullptr);
  EXPECT_TRUE(Contents("out") == testing_reference::StripByDropMarks(text.substr(8)));
  // A read that returns 0 shows that the descriptor's own offset has moved to the end of the file.
  EXPECT_EQ(ReadSome(input, first, sizeof first), 0);
}

}  // namespace
}  // namespace pryzmol::cli
