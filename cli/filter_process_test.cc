// The filter as a user meets it: a separate process with its standard
// streams redirected. Runs the same on Linux and, for the Windows build,
// under Wine.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/child_process.h"
#include "cli/strip_stream.h"
#include "text/strip_quote_marks_reference.h"

namespace pryzmol::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildOutcome;
using testing::ChildSetup;
using testing_reference::StripByDropMarks;

#if defined(_WIN32)
constexpr char kProgram[] = "pryzmol-wertal-cli.exe";
#else
constexpr char kProgram[] = "pryzmol-wertal-cli";
#endif

class FilterProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::temp_directory_path() /
               ("pryzmol-cli-test-" + std::to_string(std::random_device{}()) + "-" + test->name());
    fs::create_directories(scratch_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // Writes a file into the scratch directory and returns its path.
  fs::path File(const std::string& utf8_name, const std::string& bytes) {
    const fs::path path =
        scratch_ /
        std::u8string(reinterpret_cast<const char8_t*>(utf8_name.data()), utf8_name.size());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  ChildSetup ChildWith(std::vector<std::string> arguments, const std::string& standard_input = "") {
    ChildSetup setup;
    setup.program = testing::ProgramBesideThisTest(kProgram);
    setup.arguments = std::move(arguments);
    setup.input = File("standard-input", standard_input);
    setup.scratch = scratch_;
    return setup;
  }

  ChildOutcome Run(std::vector<std::string> arguments, const std::string& standard_input = "") {
    return testing::RunChild(ChildWith(std::move(arguments), standard_input));
  }

  static std::string PathArgument(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
  }

  fs::path scratch_;
};

struct BytesCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Bytes are bytes: nothing but the removals may change, whatever the text is.
const BytesCase kBytesCases[] = {
    {"quoted mail with CR LF", "> Ala\r\n> > ma\r\n>> kota\r\n", "Ala\r\nma\r\nkota\r\n"},
    {"bare LF stays bare", "> a\n> b\n\n", "a\nb\n\n"},
    {"lone CR stays", "> a\rb\r", "a\rb\r"},
    {"NUL bytes pass", std::string("> a\0b\0", 6), std::string("a\0b\0", 4)},
    {"invalid UTF-8 passes", "> \xff\xfe\xc5 \x80", "\xff\xfe\xc5 \x80"},
    {"Polish letters", "> Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    {"empty input", "", ""},
    {"drop marks go", "a\3b", "ab"},
};

TEST_F(FilterProcess, StandardInputAndFilesGiveTheSameBytes) {
  for (const BytesCase& c : kBytesCases) {
    const ChildOutcome piped = Run({}, c.input);
    EXPECT_EQ(piped.exit_code, 0) << c.name;
    EXPECT_EQ(piped.out, c.expected) << c.name;
    EXPECT_EQ(piped.err, "") << c.name;
    const ChildOutcome named = Run({PathArgument(File("input", c.input))});
    EXPECT_EQ(named.exit_code, 0) << c.name;
    EXPECT_EQ(named.out, c.expected) << c.name;
  }
}

// The files form one text, as if joined by cat: a '>' that ends one file
// takes the space that starts the next.
TEST_F(FilterProcess, FilesAndStandardInputInTheOrderGiven) {
  const fs::path first = File("first", "jeden>");
  const fs::path last = File("last", " trzy>");
  const ChildOutcome outcome = Run({PathArgument(first), "-", PathArgument(last)}, " dwa > ");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "jedendwa  trzy");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(FilterProcess, QuoteMarkerThatEndsAChunkTakesTheSpaceOfTheNext) {
  std::string input(kChunkBytes - 1, 'a');
  input += "> b";
  std::string expected(kChunkBytes - 1, 'a');
  expected += "b";
  EXPECT_EQ(Run({PathArgument(File("chunk", input))}).out, expected);
  EXPECT_EQ(Run({}, input).out, expected);
}

TEST_F(FilterProcess, ManyChunksAgreeWithTheDropMarkAlgorithm) {
  std::mt19937 random(11);
  const std::string_view alphabet = "> >\3a\r\n\xc5\x82";
  std::string input(3 * kChunkBytes + 12345, '\0');
  for (char& c : input) c = alphabet[random() % alphabet.size()];
  const ChildOutcome outcome = Run({}, input);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(outcome.out == StripByDropMarks(input)) << "outputs differ";
}

TEST_F(FilterProcess, FileNamedInPolish) {
  const ChildOutcome outcome = Run({PathArgument(File("żółw.txt", "> żółw"))});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "żółw");
}

TEST_F(FilterProcess, MissingFileIsNamedAndTheOthersStillRun) {
  const fs::path missing = scratch_ / "brak.txt";
  const ChildOutcome outcome =
      Run({PathArgument(missing), PathArgument(File("present", "> jest"))});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "jest");
  EXPECT_EQ(outcome.err, "pryzmol-wertal-cli: nie można otworzyć pliku „" + PathArgument(missing) +
                             "”: nie ma takiego pliku ani katalogu\n");
}

// A directory cannot be read as a file: Linux refuses the read, Windows the
// opening. Either way one line names it.
TEST_F(FilterProcess, UnreadableFileIsNamedOnOneLine) {
  const fs::path directory = scratch_ / "katalog";
  fs::create_directory(directory);
  const ChildOutcome outcome = Run({PathArgument(directory)});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("„" + PathArgument(directory) + "”: "), std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
}

TEST_F(FilterProcess, FailedWriteIsReported) {
  ChildSetup setup = ChildWith({}, "> tekst");
  setup.read_only_output = true;
  const ChildOutcome outcome = testing::RunChild(setup);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err.rfind("pryzmol-wertal-cli: nie można pisać na standardowe wyjście: ", 0),
            0u)
      << outcome.err;
}

// `pryzmol-wertal-cli < archive | head`: when the reader leaves, so does the
// filter, without a word.
TEST_F(FilterProcess, ClosedPipeEndsItQuietly) {
  ChildSetup setup = ChildWith({}, std::string(8 * kChunkBytes, 'x'));
  setup.close_output_after = 1000;
  const ChildOutcome outcome = testing::RunChild(setup);
  EXPECT_GE(outcome.out.size(), 1000u);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(FilterProcess, HelpAndVersion) {
  for (const char* option : {"--help", "-h"}) {
    const ChildOutcome help = Run({option}, "> not read");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Użycie: pryzmol-wertal-cli [OPCJA]... [PLIK]...\n", 0), 0u)
        << help.out;
    EXPECT_EQ(help.err, "");
  }
  const ChildOutcome version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "pryzmol-wertal-cli " PW_VERSION "\n");
}

TEST_F(FilterProcess, UnknownOptionIsRefusedBeforeAnyOutput) {
  const ChildOutcome outcome = Run({PathArgument(File("f", "> a")), "--fast"});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "pryzmol-wertal-cli: nieznana opcja „--fast” (pomoc: pryzmol-wertal-cli --help)\n");
}

struct OptionsCase {
  std::vector<std::string> options;
  std::string expected;
};

// One passage through each option and both, by every spelling.
TEST_F(FilterProcess, CleaningOptions) {
  const std::string passage =
      "> Cześć, czy x > 0 jest dobrym warunkiem, czy lepiej a -> b, skoro\r\n"
      "> i tak liczymy od zera?\r\n"
      ">\r\n"
      ">> Tak.\r\n";
  const std::string joined =
      "Cześć, czy x 0 jest dobrym warunkiem, czy lepiej a -b, skoro i tak liczymy od zera?\r\n"
      "\r\n"
      "Tak.\r\n";
  const std::string markers_at_start =
      "Cześć, czy x > 0 jest dobrym warunkiem, czy lepiej a -> b, skoro\r\n"
      "i tak liczymy od zera?\r\n"
      "\r\n"
      "Tak.\r\n";
  const std::string both =
      "Cześć, czy x > 0 jest dobrym warunkiem, czy lepiej a -> b, skoro i tak liczymy od "
      "zera?\r\n"
      "\r\n"
      "Tak.\r\n";
  const OptionsCase cases[] = {
      {{"-a"}, joined},
      {{"--zlacz-akapity"}, joined},
      {{"-p"}, markers_at_start},
      {{"--tylko-na-poczatku"}, markers_at_start},
      {{"-a", "-p"}, both},
      {{"-pa"}, both},
      {{"--tylko-na-poczatku", "--zlacz-akapity"}, both},
  };
  for (const OptionsCase& c : cases) {
    std::vector<std::string> arguments = c.options;
    const ChildOutcome piped = Run(arguments, passage);
    EXPECT_EQ(piped.exit_code, 0) << c.options.front();
    EXPECT_EQ(piped.out, c.expected) << c.options.front();
    EXPECT_EQ(piped.err, "") << c.options.front();
    arguments.push_back(PathArgument(File("passage", passage)));
    EXPECT_EQ(Run(arguments).out, c.expected) << c.options.front();
  }
}

// Files are one text with the options too: a paragraph that goes on in the
// next file is joined across it, and the last line waits for the end.
TEST_F(FilterProcess, JoiningAcrossFilesAndWithoutAFinalLineEnd) {
  const fs::path first =
      File("first", "> Pierwszy plik kończy się w połowie\n> zdania, które ciągnie się dalej w");
  const ChildOutcome outcome = Run({"-a", PathArgument(first), "-"}, "\n> drugim pliku.");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out,
            "Pierwszy plik kończy się w połowie zdania, które ciągnie się dalej w drugim pliku.");
}

// A paragraph far longer than a chunk streams through; so do lines longer
// than the cleaner holds, in one piece each.
TEST_F(FilterProcess, JoiningStreamsLongParagraphsAndLines) {
  std::string input;
  std::string expected;
  // Lines of one width whose words shift along, so that no line repeats the
  // first words of the one before it, as lines of a log would.
  static constexpr std::array<std::string_view, 10> kWords = {
      "słowo", "domek", "rzeka", "kwiat", "lampa", "droga", "ławka", "szafa", "rower", "kubek"};
  for (std::size_t i = 0; i < 20000; ++i) {
    std::string line;
    for (std::size_t word = 0; word < kWords.size(); ++word) {
      if (word > 0) line += ' ';
      line += kWords[(i + word) % kWords.size()];
    }
    input += "> " + line + "\n";
    expected += line + " ";
  }
  const std::string long_line(3 * kChunkBytes, 'x');
  input += "> " + long_line + "\n";
  expected += long_line + "\n";
  const ChildOutcome outcome = Run({"-ap"}, input);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(outcome.out == expected) << "outputs differ";
}

TEST_F(FilterProcess, UnknownShortOptionBesideKnownOnes) {
  const ChildOutcome outcome = Run({"-a", "-az"}, "> a");
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "pryzmol-wertal-cli: nieznana opcja „-az” (pomoc: pryzmol-wertal-cli --help)\n");
}

}  // namespace
}  // namespace pryzmol::cli
