#include "text/quoted_text_cleaner.h"

#include <algorithm>

#include "text/code_units.h"
#include "text/line_feed_scanner.h"
#include "text/strip_block_mask.h"
#include "text/strip_quote_marks.h"
#include "text/strip_quote_marks_kernels.h"
#include "text/strip_unit_loop.h"

namespace pryzmol {
namespace {

using text_internal::kDropMark;
using text_internal::kQuoteMarker;
using text_internal::kSpace;

constexpr int kTab = '\t';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';

// A line whose counts the scanner did not give: held across pieces or cut.
constexpr std::size_t kUncounted = ~std::size_t{0};

template <typename CharT>
bool IsBlankUnit(CharT unit) {
  return unit == kSpace || unit == kTab;
}

// The plain rule over `in`, written to `out`; `after` carries whether the
// unit before was a '>'. Only 8-bit text gets the SIMD kernels, as in
// StripQuoteMarks.
template <typename CharT>
CharT* StripPlain(const CharT* in, std::size_t size, CharT* out, bool& after) {
  if constexpr (sizeof(CharT) == 1) {
    return out + text_internal::ChosenKernel().strip(in, size, out, after);
  } else {
    return text_internal::StripUnitByUnit(in, size, out, after);
  }
}

template <typename CharT>
CharT* DropCode3(const CharT* in, std::size_t size, CharT* out) {
  return std::remove_copy(in, in + size, out, static_cast<CharT>(kDropMark));
}

template <typename CharT>
bool StartsWithAscii(std::basic_string_view<CharT> text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    CharT unit = text[i];
    if (unit >= 'A' && unit <= 'Z') unit = static_cast<CharT>(unit - 'A' + 'a');
    if (unit != static_cast<CharT>(prefix[i])) return false;
  }
  return true;
}

// "- ", "* ", "• ", "12. ", "3) ", "a) ".
template <typename CharT>
bool StartsListItem(std::basic_string_view<CharT> line) {
  auto space_at = [&](std::size_t i) { return i < line.size() && line[i] == kSpace; };
  if (line.empty()) return false;
  const CharT first = line[0];
  if (first == '-' || first == '*') return space_at(1);
  if constexpr (sizeof(CharT) == 1) {
    if (StartsWithAscii(line, "\xE2\x80\xA2")) return space_at(3);
  } else {
    if (first == 0x2022) return space_at(1);
  }
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
    return space_at(digits + 1);
  }
  const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  return letter && line.size() > 1 && line[1] == ')' && space_at(2);
}

template <typename CharT>
bool IsUrlAlone(std::basic_string_view<CharT> body) {
  std::basic_string_view<CharT> url = body;
  if (!url.empty() && (url[0] == '<' || url[0] == '(')) url.remove_prefix(1);
  // Most lines begin with no scheme's first letter: settled at once.
  const CharT first = url.empty() ? CharT{} : url[0];
  if (first != 'h' && first != 'H' && first != 'w' && first != 'W' && first != 'f' &&
      first != 'F' && first != 'm' && first != 'M') {
    return false;
  }
  static constexpr std::string_view kSchemes[] = {"http://", "https://", "ftp://", "www.",
                                                  "mailto:"};
  for (const std::string_view scheme : kSchemes) {
    if (StartsWithAscii(url, scheme))
      return std::none_of(body.begin(), body.end(), IsBlankUnit<CharT>);
  }
  return false;
}

template <typename CharT>
bool EndsSentence(CharT unit) {
  return unit == '.' || unit == '!' || unit == '?' || unit == ':' || unit == ',';
}

}  // namespace

template <typename CharT>
QuotedTextCleaner<CharT>::QuotedTextCleaner(CleaningOptions options)
    : options_(options), scratch_(kLongestHeldLine, CharT{}) {}

template <typename CharT>
void QuotedTextCleaner<CharT>::Clean(View chunk, Text& out) {
  // Room for all this call can put out, so that each line is a plain copy:
  // every unit of the chunk and of the held line at most once, and the break
  // still owed to the line before.
  const std::size_t written = out.size();
  out.resize(written + chunk.size() + held_raw_.size() + previous_.trailing_spaces + 2);
  CharT* next = out.data() + written;
  text_internal::LineFeedScanner<CharT> feeds(chunk);
  std::size_t at = 0;
  while (at < chunk.size()) {
    const std::size_t room = kLongestHeldLine - held_raw_.size();
    text_internal::LineCounts counts;
    const std::size_t line_feed = feeds.Next(at, counts);
    const std::size_t length = line_feed - at;
    if (line_feed == chunk.size() && length < room) {
      held_raw_.append(chunk.substr(at));
      break;
    }
    if (length > room || line_feed == chunk.size()) {
      // Longer than we hold: this much of it goes on now, the rest after it.
      std::size_t piece = room;
      // A CR stays with its LF, so that the line end is seen whole.
      if (piece > 0 && chunk[at + piece - 1] == kCarriageReturn && held_raw_.size() + piece > 1) {
        --piece;
      }
      held_raw_.append(chunk.substr(at, piece));
      TakeLine(held_raw_, {kUncounted, kUncounted}, Ending::kNone, /*cut=*/true, next);
      held_raw_.clear();
      at += piece;
      continue;
    }
    View line = chunk.substr(at, length);
    if (!held_raw_.empty()) {
      held_raw_.append(line);
      line = held_raw_;
      counts = {kUncounted, kUncounted};
    }
    Ending ending = Ending::kLf;
    if (!line.empty() && line.back() == kCarriageReturn) {
      line.remove_suffix(1);
      ending = Ending::kCrLf;
    }
    TakeLine(line, counts, ending, /*cut=*/false, next);
    held_raw_.clear();
    at = line_feed + 1;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

template <typename CharT>
void QuotedTextCleaner<CharT>::Finish(Text& out) {
  const std::size_t written = out.size();
  out.resize(written + held_raw_.size() + previous_.trailing_spaces + 2);
  CharT* next = out.data() + written;
  if (!held_raw_.empty() || cut_.active) {
    TakeLine(held_raw_, {kUncounted, kUncounted}, Ending::kNone, false, next);
  }
  held_raw_.clear();
  if (have_previous_) AppendHeldBreak(next);
  have_previous_ = false;
  out.resize(static_cast<std::size_t>(next - out.data()));
}

// The clean units of a line, or of a piece of one, that starts with `run`.
template <typename CharT>
typename QuotedTextCleaner<CharT>::View QuotedTextCleaner<CharT>::CleanLine(
    View raw, const LeadingRun& run, const text_internal::LineCounts& counts) {
  const bool continues = cut_.active;
  bool after = continues && cut_.after_quote_marker;
  if (!raw.empty()) cut_.after_quote_marker = raw.back() == kQuoteMarker;
  // Most lines hold no '>' or code 3 past their run, and then the rest stays
  // as it is, whichever rule applies; of the run, only some spaces may stay.
  if (!continues && counts.markers == run.quote_markers + run.drop_marks) {
    if (run.kept_spaces == 0) return raw.substr(run.length);
    CharT* end = std::fill_n(scratch_.data(), run.kept_spaces, static_cast<CharT>(kSpace));
    end = std::copy(raw.begin() + static_cast<std::ptrdiff_t>(run.length), raw.end(), end);
    return View(scratch_.data(), static_cast<std::size_t>(end - scratch_.data()));
  }
  // The run is a few units: too short for a kernel to pay off.
  CharT* end = text_internal::StripUnitByUnit(raw.data(), run.length, scratch_.data(), after);
  if (options_.markers_at_line_start_only) {
    end = DropCode3(raw.data() + run.length, raw.size() - run.length, end);
  } else {
    end = StripPlain(raw.data() + run.length, raw.size() - run.length, end, after);
  }
  return View(scratch_.data(), static_cast<std::size_t>(end - scratch_.data()));
}

// The run of '>', spaces and code 3 that starts `raw`; a piece that continues
// a cut line continues its run.
template <typename CharT>
typename QuotedTextCleaner<CharT>::LeadingRun QuotedTextCleaner<CharT>::ReadLeadingRun(View raw) {
  LeadingRun run;
  const bool in_run = !cut_.active || cut_.in_leading_run;
  if (in_run) {
    bool after = false;
    for (; run.length < raw.size(); ++run.length) {
      const CharT unit = raw[run.length];
      if (unit == kQuoteMarker) {
        ++run.quote_markers;
      } else if (unit == kSpace) {
        run.kept_spaces += after ? 0u : 1u;
      } else if (unit == kDropMark) {
        ++run.drop_marks;
      } else {
        break;
      }
      after = unit == kQuoteMarker;
    }
  }
  cut_.in_leading_run = in_run && run.length == raw.size();
  return run;
}

template <typename CharT>
void QuotedTextCleaner<CharT>::TakeLine(View raw, const text_internal::LineCounts& counts,
                                        Ending ending, bool cut, CharT*& next) {
  const bool continues = cut_.active;
  LineFacts line;
  line.depth = continues ? previous_.depth : 0;
  const LeadingRun run = ReadLeadingRun(raw);
  line.depth += run.quote_markers;
  const View clean = CleanLine(raw, run, counts);
  cut_.active = cut;

  View body = clean;
  while (!body.empty() && body.back() == kSpace) body.remove_suffix(1);
  line.trailing_spaces = clean.size() - body.size();
  line.ending = ending;
  // Trailing spaces and the CR hold no continuation units.
  line.characters = counts.continuations == kUncounted ? CountCharacters(body)
                                                       : body.size() - counts.continuations;
  line.ends_sentence = !body.empty() && EndsSentence(body.back());
  line.ends_with_word_hyphen = body.size() > 1 && body.back() == '-' &&
                               !IsBlankUnit(body[body.size() - 2]) && body[body.size() - 2] != '-';

  if (continues) {
    // The rest of a line too long to hold: it follows its first part as it
    // came, and what is known of the line as a whole carries on.
    line.characters += previous_.characters + previous_.trailing_spaces;
    line.blank = previous_.blank && std::all_of(body.begin(), body.end(), IsBlankUnit<CharT>);
    line.in_signature = previous_.in_signature;
    line.starts_with_space = previous_.starts_with_space;
    std::size_t& widest = widest_[std::min(line.depth, widest_.size() - 1)];
    widest = std::max(widest, line.characters);
    next = std::fill_n(next, previous_.trailing_spaces, static_cast<CharT>(kSpace));
    next = std::copy(body.begin(), body.end(), next);
    previous_ = line;
    return;
  }

  line.blank = std::all_of(body.begin(), body.end(), IsBlankUnit<CharT>);
  line.starts_with_space = !clean.empty() && IsBlankUnit(clean[0]);
  line.url_alone = IsUrlAlone(body);
  static constexpr CharT kSignatureDashes[] = {'-', '-'};
  line.signature_separator = body == View(kSignatureDashes, 2);
  line.in_signature = line.signature_separator ||
                      (have_previous_ && previous_.in_signature && previous_.depth == line.depth);

  std::size_t& widest = widest_[std::min(line.depth, widest_.size() - 1)];
  widest = std::max(widest, line.characters);

  Settle(line, body, next);
  // format=flowed stuffs a space before an unquoted line that begins with a
  // space or '>'; in quoted lines it follows the markers, which took it.
  if (flowed_ && line.depth == 0 && !body.empty() && body[0] == kSpace) body.remove_prefix(1);
  next = std::copy(body.begin(), body.end(), next);
  previous_ = line;
  have_previous_ = true;
}

// Puts out the break between the previous line and `next`: as it was, or a
// join.
template <typename CharT>
void QuotedTextCleaner<CharT>::Settle(const LineFacts& following, View following_body,
                                      CharT*& next) {
  if (!have_previous_) return;
  const LineFacts& line = previous_;
  const bool same_paragraph =
      options_.join_paragraphs && line.depth == following.depth && !line.blank && !following.blank;
  if (!same_paragraph) return AppendHeldBreak(next);

  // A soft break of format=flowed is a line that ends in a space; once the
  // text has one, its other breaks are all meant.
  const bool soft_break =
      line.trailing_spaces > 0 && !line.signature_separator && !line.in_signature;
  if (soft_break) flowed_ = true;
  if (flowed_) {
    if (!soft_break || following.signature_separator) return AppendHeldBreak(next);
    next = std::fill_n(next, line.trailing_spaces, static_cast<CharT>(kSpace));
    return;
  }

  if (line.in_signature || following.signature_separator || line.starts_with_space ||
      following.starts_with_space || line.url_alone || following.url_alone ||
      StartsListItem(following_body)) {
    return AppendHeldBreak(next);
  }
  // A mail program breaks a line only where the next word would not fit, so
  // a line that had room for it was broken by hand: trusted where the line
  // ends a sentence or clause, or is at most half as wide as the text.
  const std::size_t widest = widest_[std::min(line.depth, widest_.size() - 1)];
  if (line.ends_sentence || 2 * line.characters <= widest) {
    std::size_t first_word_end = 0;
    while (first_word_end < following_body.size() && !IsBlankUnit(following_body[first_word_end])) {
      ++first_word_end;
    }
    const std::size_t first_word = CountCharacters(following_body.substr(0, first_word_end));
    if (line.characters + 1 + first_word <= widest) return AppendHeldBreak(next);
  }
  if (!line.ends_with_word_hyphen) *next++ = static_cast<CharT>(kSpace);
}

template <typename CharT>
void QuotedTextCleaner<CharT>::AppendHeldBreak(CharT*& next) const {
  next = std::fill_n(next, previous_.trailing_spaces, static_cast<CharT>(kSpace));
  if (previous_.ending == Ending::kCrLf) *next++ = static_cast<CharT>(kCarriageReturn);
  if (previous_.ending != Ending::kNone) *next++ = static_cast<CharT>(kLineFeed);
}

template class QuotedTextCleaner<char>;
template class QuotedTextCleaner<char16_t>;
template class QuotedTextCleaner<wchar_t>;

namespace {

template <typename CharT>
std::basic_string<CharT> CleanWhole(std::basic_string_view<CharT> text, CleaningOptions options) {
  if (options == CleaningOptions{}) return StripQuoteMarks(text);
  std::basic_string<CharT> out;
  out.reserve(text.size());
  QuotedTextCleaner<CharT> cleaner(options);
  cleaner.Clean(text, out);
  cleaner.Finish(out);
  return out;
}

}  // namespace

std::string CleanQuotedText(std::string_view text, CleaningOptions options) {
  return CleanWhole(text, options);
}
std::u16string CleanQuotedText(std::u16string_view text, CleaningOptions options) {
  return CleanWhole(text, options);
}
std::wstring CleanQuotedText(std::wstring_view text, CleaningOptions options) {
  return CleanWhole(text, options);
}

}  // namespace pryzmol
