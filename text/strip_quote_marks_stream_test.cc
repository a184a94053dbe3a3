/*
 * Checks that QuoteMarkStripper carries its state over chunk boundaries. StripInChunks cuts a text
 * into pieces and joins what a single stripper returns for them. Fixed examples put a cut beside a
 * '>', and random texts are compared with StripByDropMarks run on the whole text.
 */
#include "text/strip_quote_marks_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/strip_quote_marks_reference.h"

namespace pryzmol {
namespace {

// The sizes are used in rotation and the last chunk is clipped to the text, so the list must not
// be empty or all zeros, or the loop could not advance.
std::string StripInChunks(const std::string& text, const std::vector<std::size_t>& sizes) {
  QuoteMarkStripper stripper;
  std::string result;
  std::vector<char> out;
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size(); ++i) {
    const std::size_t size = std::min(sizes[i % sizes.size()], text.size() - at);
    out.resize(size);
    result.append(out.data(), stripper.Strip(std::string_view(text).substr(at, size), out.data()));
    at += size;
  }
  return result;
}

TEST(QuoteMarkStripper, SpaceThatStartsTheNextChunkStillGoes) {
  // The chunks are "ab>" and "  cd": the first space goes with the '>' before the cut, the second
  // stays.
  EXPECT_EQ(StripInChunks("ab>  cd", {3, 4}), "ab cd");
  EXPECT_EQ(StripInChunks("ab>> x", {3, 1, 2}), "abx");
  EXPECT_EQ(StripInChunks("ab> x", {2, 1, 2}), "abx");
}

TEST(QuoteMarkStripper, EmptyChunkKeepsTheState) {
  QuoteMarkStripper stripper;
  char out[4];
  EXPECT_EQ(stripper.Strip(">", out), 0u);
  EXPECT_EQ(stripper.Strip("", out), 0u);
  ASSERT_EQ(stripper.Strip(" a", out), 1u);
  EXPECT_EQ(out[0], 'a');
}

TEST(QuoteMarkStripper, AnyChunkingGivesTheWholeTextsResult) {
  std::mt19937 random(7);
  const std::string_view alphabet = "> \3x\n";
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 2000, '\0');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    std::vector<std::size_t> sizes(1 + random() % 5);
    for (std::size_t& size : sizes) size = 1 + random() % 150;
    ASSERT_EQ(StripInChunks(text, sizes), testing_reference::StripByDropMarks(text));
  }
}

}  // namespace
}  // namespace pryzmol
