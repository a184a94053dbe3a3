// Joining against the wrappers that balance their lines instead of filling
// them greedily, the real programs that mutt and vim users run on their mail:
// GNU fmt and par. Prose paragraphs wrapped by them at several widths, then
// quoted, must come back each on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/quoted_text_cleaner.h"
#include "text/wrapped_mail_generator.h"

namespace pryzmol {
namespace {

namespace fs = std::filesystem;

constexpr CleaningOptions kJoin{.join_paragraphs = true};
constexpr int kParagraphsPerWidth = 100;

struct Wrapper {
  std::string_view name;
  std::string_view command;  // %d takes the width
};

// par counts characters, not bytes, only in a UTF-8 locale; fmt counts
// bytes whatever the locale, as users meet it.
const Wrapper kWrappers[] = {{"fmt", "fmt -w %d"}, {"par", "LC_ALL=C.UTF-8 par w%d"}};

void PrintTo(const Wrapper& wrapper, std::ostream* os) {
  *os << wrapper.name;
}

bool Installed(std::string_view program) {
  const std::string command = "command -v " + std::string(program) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// What `command` writes for `input` on its standard input.
std::string OutputOf(const std::string& command, const std::string& input) {
  const fs::path file = fs::temp_directory_path() /
                        ("pryzmol-balancing-" + std::to_string(std::random_device{}()) + ".txt");
  std::ofstream(file, std::ios::binary) << input;
  std::string output;
  if (FILE* pipe = popen((command + " <" + file.string()).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, read);
    }
    pclose(pipe);
  }
  fs::remove(file);
  return output;
}

// The blocks of lines that blank lines separate, each with its line ends.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks(1);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
    const std::string_view line(text.data() + at, end + 1 - at);
    if (line == "\n") {
      if (!blocks.back().empty()) blocks.emplace_back();
    } else {
      blocks.back() += line;
    }
    at = end + 1;
  }
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

class BalancingWrapper : public testing::TestWithParam<Wrapper> {};

TEST_P(BalancingWrapper, QuotedParagraphsComeBackWhole) {
  const Wrapper& wrapper = GetParam();
  if (!Installed(wrapper.name)) {
    GTEST_SKIP() << wrapper.name << " is not installed (scripts/install-deps core installs it)";
  }
  std::mt19937 random(28);
  int passages = 0;
  int exact = 0;
  std::string misses;
  for (const int width : {60, 66, 72, 78}) {
    std::vector<std::string> paragraphs;
    std::string input;
    for (int i = 0; i < kParagraphsPerWidth; ++i) {
      paragraphs.push_back(testing_mail::MakeProseParagraph(random));
      input += paragraphs.back() + "\n\n";
    }
    char command[64];
    std::snprintf(command, sizeof command, std::string(wrapper.command).c_str(), width);
    const std::vector<std::string> wrapped = Blocks(OutputOf(command, input));
    ASSERT_EQ(wrapped.size(), paragraphs.size()) << command << " gave other paragraphs";
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      const std::string prefix = p % 3 == 0 ? ">> " : p % 3 == 1 ? "> " : ">";
      std::string quoted;
      for (std::size_t at = 0; at < wrapped[p].size();) {
        const std::size_t end = wrapped[p].find('\n', at) + 1;
        quoted += prefix + wrapped[p].substr(at, end - at);
        at = end;
      }
      const std::string joined = CleanQuotedText(quoted, kJoin);
      ++passages;
      if (joined == paragraphs[p] + "\n") {
        ++exact;
      } else if (passages - exact <= 3) {
        misses += "\n-- " + std::string(command) + "\n" + quoted + "-- gave\n" + joined;
      }
    }
  }
  RecordProperty("exact", std::to_string(exact) + " of " + std::to_string(passages));
  // A sentence that ends where the other lines show no break with room to
  // spare is kept apart, as one ended by hand would be.
  EXPECT_GE(100 * exact, 98 * passages)
      << wrapper.name << ": " << exact << " of " << passages << " exact" << misses;
}

INSTANTIATE_TEST_SUITE_P(JoinedParagraphs, BalancingWrapper, testing::ValuesIn(kWrappers),
                         [](const testing::TestParamInfo<Wrapper>& wrapper) {
                           return std::string(wrapper.param.name);
                         });

}  // namespace
}  // namespace pryzmol
