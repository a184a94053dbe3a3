#include "text/strip_quote_marks_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/strip_quote_marks_reference.h"

namespace pryzmol::text_internal {

// Names the kernel of a failing case instead of dumping its bytes.
void PrintTo(const StripKernel& kernel, std::ostream* os) {
  *os << kernel.name;
}

namespace {

using testing_reference::StripByDropMarks;

// Runs a kernel the way the public functions do, into a buffer of exactly the
// input's size so that the sanitizer build catches a store past its end, and
// checks that nothing beyond the result's length was claimed.
std::string StripWith(const StripKernel& kernel, std::string_view input, bool& after_quote_marker) {
  // A heap copy of exactly the input's size: reads past it are caught too.
  const auto in = std::make_unique_for_overwrite<char[]>(input.size());
  std::copy(input.begin(), input.end(), in.get());
  const auto out = std::make_unique_for_overwrite<char[]>(input.size());
  const std::size_t kept = kernel.strip(in.get(), input.size(), out.get(), after_quote_marker);
  EXPECT_LE(kept, input.size());
  return std::string(out.get(), std::min(kept, input.size()));
}

std::string StripWith(const StripKernel& kernel, std::string_view input) {
  bool after_quote_marker = false;
  return StripWith(kernel, input, after_quote_marker);
}

// Texts over a short alphabet, so that every neighbourhood of '>', ' ' and
// code 3 occurs often, with a high byte among them for signedness faults.
std::string RandomText(std::mt19937& random, std::size_t length) {
  static constexpr char kAlphabet[] = {'>', ' ', '\3', 'a', '\r', '\n', '\xC5', '\0', '>', ' '};
  std::string text(length, '\0');
  for (char& c : text) c = kAlphabet[random() % std::size(kAlphabet)];
  return text;
}

class KernelTest : public testing::TestWithParam<StripKernel> {};

std::string KernelName(const testing::TestParamInfo<StripKernel>& info) {
  return std::string(info.param.name);
}

TEST_P(KernelTest, MailPassage) {
  EXPECT_EQ(StripWith(GetParam(), "> Ala\r\n> > ma\r\n>> kota, a->b, text >"),
            "Ala\r\nma\r\nkota, a-b, text ");
}

// Every length from empty to three blocks and a bit, from every start
// alignment within a cache line: covers the blocks, the tail and each way a
// block and the tail can meet.
TEST_P(KernelTest, AgreesWithTheDropMarkAlgorithmForEveryLengthAndAlignment) {
  std::mt19937 random(4);
  for (std::size_t length = 0; length <= 200; ++length) {
    for (std::size_t offset = 0; offset < 64; offset += 7) {
      const std::string text = RandomText(random, offset + length);
      const std::string_view input = std::string_view(text).substr(offset);
      ASSERT_EQ(StripWith(GetParam(), input), StripByDropMarks(input))
          << "length " << length << ", offset " << offset;
    }
  }
}

// The space after a '>' that ends a 64-byte block is the first byte of the
// next block: only the carried bit can remove it.
TEST_P(KernelTest, SpaceAfterQuoteMarkerAcrossBlockBoundaries) {
  for (const std::size_t block_end : {64u, 128u, 192u}) {
    for (const std::size_t length : {block_end + 1, block_end + 2, block_end + 70}) {
      std::string text(length, 'x');
      text[block_end - 1] = '>';
      text[block_end] = ' ';
      std::string expected(length - 2, 'x');
      EXPECT_EQ(StripWith(GetParam(), text), expected)
          << "'>' at " << block_end - 1 << " of " << length;
      // With a letter between them the space is no longer the '>''s successor.
      text[block_end] = 'y';
      if (length > block_end + 1) text[block_end + 1] = ' ';
      EXPECT_EQ(StripWith(GetParam(), text), StripByDropMarks(text));
    }
  }
}

// The same text fed in two pieces, split everywhere, must give the same bytes.
TEST_P(KernelTest, CarriesTheQuoteMarkerIntoTheNextPiece) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    const std::string text = RandomText(random, 150);
    const std::string expected = StripByDropMarks(text);
    for (std::size_t split = 0; split <= text.size(); ++split) {
      bool after_quote_marker = false;
      std::string joined =
          StripWith(GetParam(), std::string_view(text).substr(0, split), after_quote_marker);
      joined += StripWith(GetParam(), std::string_view(text).substr(split), after_quote_marker);
      ASSERT_EQ(joined, expected) << "split at " << split;
      EXPECT_EQ(after_quote_marker, text.back() == '>');
    }
  }
}

TEST_P(KernelTest, CarryInRemovesOnlyALeadingSpace) {
  bool after_quote_marker = true;
  EXPECT_EQ(StripWith(GetParam(), "  a", after_quote_marker), " a");
  EXPECT_FALSE(after_quote_marker);
  after_quote_marker = true;
  EXPECT_EQ(StripWith(GetParam(), "", after_quote_marker), "");
  EXPECT_TRUE(after_quote_marker) << "an empty piece must not lose the bit";
}

struct Pattern {
  std::string_view name;
  std::string_view unit;
  std::string_view expected_unit;
};

// Dense, periodic texts: every block dirty, the compaction at full load.
constexpr Pattern kPatterns[] = {
    {"every other byte a marker", ">a", "a"},
    {"markers with spaces", "> ", ""},
    {"markers only", ">", ""},
    {"drop marks only", "\3", ""},
    {"spaces only", " ", " "},
    {"marker, two spaces", ">  ", " "},
    {"no markers", "Zażółć gęślą jaźń\r\n", "Zażółć gęślą jaźń\r\n"},
    {"seven kept, one gone", "abcdefg>", "abcdefg"},
};

TEST_P(KernelTest, DensePatterns) {
  for (const Pattern& pattern : kPatterns) {
    std::string text;
    std::string expected;
    while (text.size() < 1000) {
      text += pattern.unit;
      expected += pattern.expected_unit;
    }
    EXPECT_EQ(StripWith(GetParam(), text), expected) << pattern.name;
  }
}

// A kernel may use all of `out` as scratch but must not write before it.
TEST_P(KernelTest, WritesOnlyIntoItsOutput) {
  std::mt19937 random(6);
  const std::string text = RandomText(random, 300);
  for (std::size_t length = 0; length <= text.size(); length += 13) {
    std::vector<char> buffer(64 + length + 64, '#');
    bool after_quote_marker = false;
    GetParam().strip(text.data(), length, buffer.data() + 64, after_quote_marker);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 64, [](char c) { return c == '#'; }));
    EXPECT_TRUE(std::all_of(buffer.end() - 64, buffer.end(), [](char c) { return c == '#'; }))
        << "length " << length;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernelOfThisProcessor, KernelTest,
                         testing::ValuesIn(SupportedKernels().begin(), SupportedKernels().end()),
                         KernelName);

TEST(SupportedKernels, EndsWithTheScalarOneAndStartsWithTheChosenOne) {
  const auto kernels = SupportedKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.back().name, "scalar");
  EXPECT_EQ(ChosenKernel().name, kernels.front().name);
  std::string names;
  for (const StripKernel& kernel : kernels) names += std::string(kernel.name) + " ";
  RecordProperty("kernels", names);
#if defined(__x86_64__)
  // SSE2 is part of x86-64 itself: its absence means the detection is broken.
  EXPECT_NE(names.find("sse2"), std::string::npos) << names;
#endif
}

}  // namespace
}  // namespace pryzmol::text_internal
