// Quote-marker removal with two refinements, for the filter and the clipboard
// cleaner (the window keeps the plain rule of strip_quote_marks.h):
//
// - markers only at the start of a line: a line loses the run of '>' and
//   spaces that starts it by the plain rule ('>' and one space after each);
//   every other '>' stays, so "a -> b" or "x > 0" keep theirs. Code 3 goes
//   everywhere, as always.
// - joined paragraphs: each line's quote depth (the number of '>' in that
//   run) is read before the markers go. Consecutive non-blank lines of one
//   depth are joined with one space, except where the break carries meaning:
//   a signature ("-- " and what follows it at that depth), a next line that
//   begins with whitespace, a list item or a "-- ", a URL alone on a line,
//   and a line the writer broke by hand: one that had room for the next
//   line's first word within the widest line of its depth so far, and ends in
//   . ! ? : or , or is at most half that wide. A line ending in a word and
//   '-' is joined without a space. Text in format=flowed (lines ending in a
//   space) joins, from its first such line on, only after those spaces and
//   loses one stuffed leading space. Line ends come out as they came in.
//
// Works on code units of any width: 8-bit (UTF-8) and 16-bit (UTF-16) text
// give the same characters. Streams in fixed memory: a line is held until it
// is whole, up to kLongestHeldLine units; a longer one is passed on in pieces
// of that size, decided on by its first piece.
#ifndef PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_
#define PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pryzmol {
namespace text_internal {
struct LineCounts;
}

struct CleaningOptions {
  bool join_paragraphs = false;
  bool markers_at_line_start_only = false;

  friend bool operator==(const CleaningOptions&, const CleaningOptions&) = default;
};

// The whole text at once.
std::string CleanQuotedText(std::string_view text, CleaningOptions options);
std::u16string CleanQuotedText(std::u16string_view text, CleaningOptions options);
std::wstring CleanQuotedText(std::wstring_view text, CleaningOptions options);

// The same text fed in pieces of any size: Clean() appends to `out` what the
// pieces so far settle, Finish() the rest at the end of the text. One cleaner
// per text.
template <typename CharT>
class QuotedTextCleaner {
 public:
  using Text = std::basic_string<CharT>;
  using View = std::basic_string_view<CharT>;

  static constexpr std::size_t kLongestHeldLine = std::size_t{64} << 10;

  explicit QuotedTextCleaner(CleaningOptions options);
  QuotedTextCleaner(const QuotedTextCleaner&) = delete;
  QuotedTextCleaner& operator=(const QuotedTextCleaner&) = delete;

  void Clean(View chunk, Text& out);
  void Finish(Text& out);

 private:
  enum class Ending { kNone, kLf, kCrLf };

  // What the decision about a line break needs to know of the line before it
  // and of the line after it, gathered once the line is clean.
  struct LineFacts {
    std::size_t depth = 0;
    std::size_t characters = 0;  // without the trailing spaces
    std::size_t first_word = 0;  // in characters
    std::size_t trailing_spaces = 0;
    Ending ending = Ending::kNone;
    bool blank = false;
    bool starts_with_space = false;
    bool url_alone = false;
    bool signature_separator = false;
    bool in_signature = false;
    bool ends_sentence = false;
    bool ends_with_word_hyphen = false;
  };

  // Whether the piece just taken ended inside a line longer than
  // kLongestHeldLine, and what the rest of that line inherits from it.
  struct CutLine {
    bool active = false;
    bool in_leading_run = false;
    bool after_quote_marker = false;
  };

  // `counts` are those of the raw line, where the scanner gave them.
  // Each writes at `next` and moves it on, into room the caller made.
  void TakeLine(View raw, const text_internal::LineCounts& counts, Ending ending, bool cut,
                CharT*& next);
  struct LeadingRun {
    std::size_t length = 0;
    std::size_t quote_markers = 0;  // the line's depth
    std::size_t drop_marks = 0;
    std::size_t kept_spaces = 0;  // by the plain rule: those not right after a '>'
  };
  LeadingRun ReadLeadingRun(View raw);
  View CleanLine(View raw, const LeadingRun& run, const text_internal::LineCounts& counts);
  void Settle(const LineFacts& following, View following_body, CharT*& next);
  void AppendHeldBreak(CharT*& next) const;

  CleaningOptions options_;
  Text held_raw_;  // the units of a line whose end has not come yet
  Text scratch_;   // one line or piece, clean
  LineFacts previous_;
  bool have_previous_ = false;
  bool flowed_ = false;
  CutLine cut_;
  // The longest line seen so far at each depth (deeper ones share the last).
  std::array<std::size_t, 16> widest_{};
};

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_
