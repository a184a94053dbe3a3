// Quote-marker removal with two refinements, for the filter and the clipboard
// cleaner (the window keeps the plain rule of strip_quote_marks.h):
//
// - markers only at the start of a line: a line loses the run of '>' and
//   spaces that starts it by the plain rule ('>' and one space after each);
//   every other '>' stays, so "a -> b" or "x > 0" keep theirs. Code 3 goes
//   everywhere, as always.
// - joined paragraphs: each line's quote depth (the number of '>' in that
//   run) is read before the markers go. A paragraph, a run of non-blank
//   lines of one depth, is held until it ends and its breaks are decided
//   together; a break becomes one space, except where it carries meaning:
//   - a signature ("-- " and what follows it at that depth), a next line
//     that begins with whitespace, a list item or a "-- ", a URL alone;
//   - a line the writer broke by hand: one that had room for the next
//     line's first word within the paragraph's width (its longest line, and
//     at least kNarrowestWidth), and ends in . ! ? : or , or is at most half
//     that wide. Two kinds of such lines are joined all the same: the short
//     rest of a line that a replying program wrapped again after quoting it
//     (it follows a line broken for width, and the two fit in one line as
//     wide as the paragraph, its quote and the rest's first word, give or
//     take kNarrowerReply); a line followed by one that
//     carries its sentence on (it begins with a lowercase letter), unless
//     the line ends a sentence or in ':', or is a greeting that opens the
//     paragraph ("Dzień dobry,"); and, where other lines of the paragraph
//     broke a sentence off with room to spare as balancing wrappers (fmt,
//     par) leave them, a sentence end that reaches into the band of widths
//     those lines fill (after ':' only where the next line carries on);
//   - a closing: the short lines that end a paragraph, the last without
//     punctuation ("Pozdrawiam" / "Anna"), keep their breaks, and the one
//     before them too where a sentence ends there;
//   - both sides of a line laid out rather than wrapped as prose (a header
//     field, a patch, a command, code, a log line, a table: laid_out_line.h),
//     of a line that the one before introduces ("Something like" / "rpm -qa
//     >packages.txt", "Wpisz np." / "git status") where it reads as a
//     program's text, and of a name or a closing alone after a sentence
//     where the paragraph ends or a laid-out line follows it ("Kyle" or
//     "Cheers," / "Kyle" above a forwarded message). The stop of "e.g." and "np." ends no sentence.
//     Each run of lines between such lines, or from a list item on, has its
//     own width and is format=flowed or not on its own.
//   A line ending in a word and '-' is joined without a space. A paragraph
//   in format=flowed (most of its lines end in a space) joins only after
//   those spaces, each leaving one space, and at depth 0 its lines lose one
//   stuffed leading space; where a replying program wrapped it again, the
//   rests of its lines (no space after them, after a piece that had no room
//   for them) join as well, once one of them breaks a sentence off or two
//   stand in the paragraph. A joined line never ends in a space. Line ends
//   come out as they came in.
//
// Works on code units of any width: 8-bit (UTF-8) and 16-bit (UTF-16) text
// give the same characters. Streams in fixed memory: a line is held until it
// is whole, up to kLongestHeldLine units, and a paragraph up to
// kLongestHeldParagraph units and kMostHeldLines lines. A longer line is
// passed on in pieces of that size, decided on by its first piece; a longer
// paragraph is decided in parts.
#ifndef PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_
#define PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/laid_out_line.h"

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
  static constexpr std::size_t kLongestHeldParagraph = std::size_t{64} << 10;
  // Lines of one or two characters would otherwise hold far more memory in
  // what is known of each than in their units.
  static constexpr std::size_t kMostHeldLines = 4096;
  static_assert(kLongestHeldLine <= kLongestHeldParagraph, "a held line fits a held paragraph");
  // The width a short paragraph is judged against, whatever its own: a
  // closing "Pozdrawiam" / "Anna" alone says nothing of the text's width.
  static constexpr std::size_t kNarrowestWidth = 40;
  // How much narrower than the original a replying program may wrap and
  // still have the rests of the lines it wrapped again joined.
  static constexpr std::size_t kNarrowerReply = 8;

  explicit QuotedTextCleaner(CleaningOptions options);
  QuotedTextCleaner(const QuotedTextCleaner&) = delete;
  QuotedTextCleaner& operator=(const QuotedTextCleaner&) = delete;

  void Clean(View chunk, Text& out);
  void Finish(Text& out);

  // The same for a caller that keeps room of its own, so that the room is
  // not filled anew for every piece: each writes at `out`, which has room
  // for MostOutput() of the piece's size (0 for Finish), and returns how
  // many units it wrote.
  std::size_t MostOutput(std::size_t chunk_size) const {
    return chunk_size + held_raw_.size() + held_output_ + 2;
  }
  std::size_t Clean(View chunk, CharT* out);
  std::size_t Finish(CharT* out);

 private:
  template <typename LineFeedScanner>
  std::size_t CleanLines(View chunk, CharT* out);
#if defined(__x86_64__)
  // The same, counting with the popcnt instruction that baseline x86-64
  // lacks: called only where the CPU has it.
  __attribute__((target("popcnt"))) std::size_t CleanCountingWithPopcount(View chunk, CharT* out);
#endif

  enum class Ending : unsigned char { kNone, kLf, kCrLf };

  // What the decisions about the breaks around a line need to know of it,
  // gathered once the line is clean.
  struct LineFacts {
    std::size_t depth = 0;
    std::size_t characters = 0;  // without the trailing spaces
    std::size_t trailing_spaces = 0;
    std::size_t quote_width = 0;  // units of the run of markers it began with
    Ending ending = Ending::kNone;
    bool blank = false;
    bool starts_with_space = false;
    // Read once the line is beside another in its paragraph.
    bool starts_lowercase = false;
    bool list_item = false;
    bool url_alone = false;
    bool signature_separator = false;
    bool in_signature = false;
    bool ends_sentence = false;   // . ! ? : or ,
    bool ends_full_stop = false;  // . ! or ?
    bool ends_comma = false;      // , or !, as a greeting does
    bool ends_colon = false;      // what follows stands on lines of its own
    bool ends_with_word_hyphen = false;
    text_internal::LineLayout layout = text_internal::LineLayout::kProse;
  };

  // A line of the paragraph being held: its facts and its clean units in
  // paragraph_text_.
  struct HeldLine {
    LineFacts facts;
    std::size_t begin = 0;
    std::size_t size = 0;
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
  void ContinueCutLine(const LineFacts& piece, View body, CharT*& next);
  void Hold(const LineFacts& line, View body, CharT*& next);
  // Puts out the held paragraph with its breaks decided. Unless it `ended`,
  // its last line stays held, already out, for its break to be decided with
  // the lines after it.
  void PutOutParagraph(bool ended, CharT*& next);
  void PutOutLoneLine(CharT*& next);
  std::size_t FirstWord(std::size_t line) const;
  // Marks the sign-offs within the held paragraph as laid out.
  void MarkSignOffs(bool ended);
  struct ProseRun {
    std::size_t width = 0;
    bool flowed = false;
    std::size_t from = 0;
    std::size_t end = 0;  // the laid-out line or list item after it, or the count
  };
  ProseRun ReadProseRun(std::size_t from) const;
  // A line joined to others never ends in a space: `joined` drops its own.
  static void AppendHeldBreak(const LineFacts& line, CharT*& next, bool joined = false);

  CleaningOptions options_;
  Text held_raw_;       // the units of a line whose end has not come yet
  Text scratch_;        // one line or piece, clean
  LineFacts previous_;  // the last line taken, whole or its first pieces
  bool have_previous_ = false;
  CutLine cut_;
  std::vector<HeldLine> paragraph_;
  Text paragraph_text_;  // room for kLongestHeldParagraph units
  std::size_t held_units_ = 0;
  bool first_held_is_out_ = false;
  bool first_held_is_joined_ = false;  // to the lines before it, already out
  // Room the held paragraph may take in the output: its units, their
  // trailing spaces and line ends.
  std::size_t held_output_ = 0;
};

}  // namespace pryzmol

#endif  // PRYZMOL_TEXT_QUOTED_TEXT_CLEANER_H_
