// Joining against mail as mail programs make it: the paragraphs that went
// in must come out, each on one line, whatever was done to them on the way;
// and text that is not mail at all must pass without losing a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/cleaned_in_pieces.h"
#include "text/quoted_text_cleaner.h"
#include "text/strip_quote_marks.h"
#include "text/utf16_for_tests.h"
#include "text/wrapped_mail_generator.h"

namespace pryzmol {
namespace {

using testing_mail::Utf16;

constexpr CleaningOptions kJoin{.join_paragraphs = true};
constexpr CleaningOptions kBoth{.join_paragraphs = true, .markers_at_line_start_only = true};

// The text fed in pieces of random sizes up to `largest`.
template <typename CharT>
std::basic_string<CharT> InRandomPieces(std::basic_string_view<CharT> text, CleaningOptions options,
                                        std::mt19937& random, std::size_t largest) {
  std::uniform_int_distribution<std::size_t> sizes(1, largest);
  return testing_mail::CleanedInPieces(text, options, [&] { return sizes(random); });
}

// How many passages of one kind came back exactly, and the first few that
// did not, for the failure's message.
struct Tally {
  int passages = 0;
  int exact = 0;
  std::string misses;

  void Count(const testing_mail::WrappedPassage& passage, const std::string& joined) {
    ++passages;
    if (joined == passage.joined) {
      ++exact;
    } else if (passages - exact <= 3) {
      misses += "\n-- " + passage.shape + "\n" + passage.quoted + "-- gave\n" + joined;
    }
  }
  std::string Figure() const {
    return std::to_string(exact) + " of " + std::to_string(passages) + " exact";
  }
  std::string Summary(std::string_view kind) const {
    return std::string(kind) + ": " + Figure() + misses;
  }
};

// Greedy wrapping leaves a line only where the next word would not fit,
// and every such passage must come back exactly. A balancing wrapper (fmt,
// par) also breaks where the next word would fit, and a sentence that ends
// there is told from one ended by hand only where other lines of the
// paragraph show such breaks (at least 99 % must come back); a
// format=flowed line wrapped again whose rest ends a sentence looks like a
// paragraph ended by hand unless its paragraph holds another such rest (at
// least 95 %). Those breaks are kept: a wrongly joined line costs more than
// a kept break.
// Whatever a passage gives, the pieces and UTF-16 must give the same.
TEST(JoinedParagraphs, WrappedQuotedMailGivesItsParagraphsBack) {
  std::mt19937 random(20261216);
  Tally greedy;
  Tally balanced;
  Tally flowed_wrapped_again;
  for (int i = 0; i < 4000; ++i) {
    const testing_mail::WrappedPassage passage = testing_mail::MakeWrappedPassage(random);
    SCOPED_TRACE(passage.shape + "\n" + passage.quoted);
    const std::u16string quoted = Utf16(passage.quoted);
    std::string joined;
    for (const CleaningOptions options : {kJoin, kBoth}) {
      const std::string whole = CleanQuotedText(passage.quoted, options);
      if (options == kJoin) {
        joined = whole;
      } else {
        ASSERT_EQ(whole, joined);
      }
      ASSERT_EQ(InRandomPieces(std::string_view(passage.quoted), options, random, 40), whole);
      ASSERT_EQ(CleanQuotedText(quoted, options), Utf16(whole));
      ASSERT_EQ(InRandomPieces(std::u16string_view(quoted), options, random, 40), Utf16(whole));
    }
    (passage.flowed_wrapped_again ? flowed_wrapped_again
     : passage.balanced           ? balanced
                                  : greedy)
        .Count(passage, joined);
  }
  RecordProperty("greedy", greedy.Figure());
  RecordProperty("balanced", balanced.Figure());
  RecordProperty("flowed_wrapped_again", flowed_wrapped_again.Figure());
  EXPECT_EQ(greedy.exact, greedy.passages) << greedy.Summary("greedy");
  EXPECT_GE(100 * flowed_wrapped_again.exact, 95 * flowed_wrapped_again.passages)
      << flowed_wrapped_again.Summary("format=flowed wrapped again");
  EXPECT_GE(100 * balanced.exact, 99 * balanced.passages) << balanced.Summary("balanced");
}

// The lines of `text`, without their ends.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Whether a line of prose ends in words that may introduce a line of its
// own.
bool EndsInIntroducingWords(std::string_view line) {
  for (const std::string_view words :
       {" like", " such as", " for example", " e.g.", " np.", " na przykład", " takie jak"}) {
    if (line.ends_with(words)) return true;
  }
  return false;
}

// The other side of the line a sentence introduces: where prose ends a line
// in "like", "such as", "e.g.", "np." and the like, the next line carries
// the sentence on and joins it. The generated paragraphs never end in such
// words, so no line that comes back may end in them; and every greedily
// wrapped passage comes back exactly.
TEST(JoinedParagraphs, LinesEndingInIntroducingWordsJoinTheSentence) {
  std::mt19937 random(20261218);
  Tally greedy;
  int introducing_line_ends = 0;
  for (int i = 0; i < 2000; ++i) {
    const testing_mail::WrappedPassage passage =
        testing_mail::MakeWrappedPassage(random, {.introducing_words = true, .ending = {}});
    SCOPED_TRACE(passage.shape + "\n" + passage.quoted);
    const std::string joined = CleanQuotedText(passage.quoted, kJoin);
    ASSERT_EQ(InRandomPieces(std::string_view(passage.quoted), kJoin, random, 40), joined);
    ASSERT_EQ(CleanQuotedText(Utf16(passage.quoted), kJoin), Utf16(joined));
    for (const std::string_view line : LinesOf(passage.quoted)) {
      introducing_line_ends += EndsInIntroducingWords(line) ? 1 : 0;
    }
    for (const std::string_view line : LinesOf(joined)) {
      ASSERT_FALSE(EndsInIntroducingWords(line)) << line;
    }
    if (!passage.balanced && !passage.flowed_wrapped_again) greedy.Count(passage, joined);
  }
  RecordProperty("introducing_line_ends", introducing_line_ends);
  RecordProperty("greedy", greedy.Figure());
  EXPECT_GT(introducing_line_ends, 100);
  EXPECT_EQ(greedy.exact, greedy.passages) << greedy.Summary("greedy");
}

// Many passages one after another, as a long mail thread is: what one
// paragraph holds must not leak into the next one's decisions.
TEST(JoinedParagraphs, PassagesInOneTextAreEachGivenBack) {
  std::mt19937 random(7);
  std::string quoted;
  std::string joined;
  for (int i = 0; i < 300; ++i) {
    const testing_mail::WrappedPassage passage = testing_mail::MakeWrappedPassage(random);
    if (passage.quoted.find('\r') != std::string::npos) continue;
    // Only passages that come back alone tell whether another one leaks.
    if (CleanQuotedText(passage.quoted, kJoin) != passage.joined) continue;
    quoted += passage.quoted + "\n";
    joined += passage.joined + "\n";
  }
  EXPECT_EQ(CleanQuotedText(quoted, kJoin), joined);
  EXPECT_EQ(InRandomPieces(std::string_view(quoted), kJoin, random, 5000), joined);
}

// A paragraph far longer than the cleaner holds is decided in parts, and
// each part, wrapped as the whole was, still joins into the one line.
TEST(JoinedParagraphs, ParagraphLongerThanHeldStillJoins) {
  std::mt19937 random(99);
  std::string words;
  while (words.size() < 3 * QuotedTextCleaner<char>::kLongestHeldParagraph) {
    words += words.empty() ? "Zażółć" : " gęślą jaźń, a potem";
  }
  words += ".";
  std::string quoted;
  std::string line;
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t space = words.find(' ', at);
    const std::string word = words.substr(at, space - at);
    if (!line.empty() && line.size() + 1 + word.size() > 72) {
      quoted += "> " + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = space == std::string::npos ? words.size() : space + 1;
  }
  quoted += "> " + line + "\n";
  EXPECT_EQ(CleanQuotedText(quoted, kJoin), words + "\n");
  EXPECT_EQ(InRandomPieces(std::string_view(quoted), kJoin, random, 70000), words + "\n");
}

// So is a paragraph of more lines than the cleaner keeps facts about.
TEST(JoinedParagraphs, ParagraphOfManyShortLinesStillJoins) {
  std::mt19937 random(3);
  std::string quoted;
  std::string joined;
  for (std::size_t i = 0; i < 3 * QuotedTextCleaner<char>::kMostHeldLines + 5; ++i) {
    quoted += "> ą\n";
    joined += i ? " ą" : "ą";
  }
  joined += "\n";
  EXPECT_EQ(CleanQuotedText(quoted, kJoin), joined);
  EXPECT_EQ(InRandomPieces(std::string_view(quoted), kJoin, random, 3000), joined);
}

template <typename Text>
Text WithoutBreaksAndSpaces(const Text& text) {
  Text kept;
  for (const auto unit : text) {
    if (unit != ' ' && unit != '\r' && unit != '\n') kept.push_back(unit);
  }
  return kept;
}

// Binary bytes, NUL, broken UTF-8 and lines and paragraphs beyond what is
// held: joining may only take or give line breaks and spaces, and the
// pieces must give what the whole gives.
TEST(JoinedParagraphs, BadInputLosesNothingButBreaksAndSpaces) {
  std::mt19937 random(4242);
  const std::string_view atoms[] = {"> ",
                                    ">",
                                    "słowo ",
                                    "Word. ",
                                    "\n",
                                    "\r\n",
                                    std::string_view("\0", 1),
                                    "\xFF",
                                    "\xC3",
                                    "\xE2\x80",
                                    "\x80\x80 ",
                                    "-- ",
                                    "- ",
                                    "\t",
                                    " ",
                                    "\r",
                                    "ą",
                                    "x, ",
                                    "\xF0\x9F\x99\x82"};
  for (int round = 0; round < 20; ++round) {
    std::string text;
    const int atoms_in_text = round % 4 == 0 ? 60000 : 2000;
    for (int i = 0; i < atoms_in_text; ++i) {
      text += atoms[std::uniform_int_distribution<std::size_t>(0, std::size(atoms) - 1)(random)];
    }
    if (round % 5 == 0) {
      text += "\n> " + std::string(QuotedTextCleaner<char>::kLongestHeldLine + 17, 'a') + " \n";
    }
    for (const CleaningOptions options : {kJoin, kBoth}) {
      const std::string whole = CleanQuotedText(text, options);
      EXPECT_EQ(InRandomPieces(std::string_view(text), options, random, 3000), whole);
      if (!options.markers_at_line_start_only) {
        EXPECT_EQ(WithoutBreaksAndSpaces(whole), WithoutBreaksAndSpaces(StripQuoteMarks(text)));
      }
    }
  }
}

// Lone surrogates and surrogates cut apart by the pieces.
TEST(JoinedParagraphs, BrokenUtf16LosesNothingButBreaksAndSpaces) {
  std::mt19937 random(31337);
  const std::u16string_view atoms[] = {u"> ",
                                       u">",
                                       u"słowo ",
                                       u"\n",
                                       u"\r\n",
                                       u"\xD83D",
                                       u"\xDE42",
                                       u"\xD83D\xDE42",
                                       std::u16string_view(u"\0", 1),
                                       u" ",
                                       u"zdanie. ",
                                       u"Ąę, "};
  for (int round = 0; round < 10; ++round) {
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
      text += atoms[std::uniform_int_distribution<std::size_t>(0, std::size(atoms) - 1)(random)];
    }
    const std::u16string whole = CleanQuotedText(text, kJoin);
    EXPECT_EQ(InRandomPieces(std::u16string_view(text), kJoin, random, 500), whole);
    EXPECT_EQ(WithoutBreaksAndSpaces(whole), WithoutBreaksAndSpaces(StripQuoteMarks(text)));
  }
}

}  // namespace
}  // namespace pryzmol
