#include "text/quoted_text_cleaner.h"

#include <algorithm>

#include "text/code_units.h"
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
  if (body.empty() || std::ranges::any_of(body, IsBlankUnit<CharT>)) return false;
  if (body[0] == '<' || body[0] == '(') body.remove_prefix(1);
  for (std::string_view scheme : {"http://", "https://", "ftp://", "www.", "mailto:"}) {
    if (StartsWithAscii(body, scheme)) return true;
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
  while (!chunk.empty()) {
    const std::size_t room = kLongestHeldLine - held_line_.size();
    const std::size_t line_feed = chunk.substr(0, room + 1).find(static_cast<CharT>(kLineFeed));
    if (line_feed == View::npos) {
      if (chunk.size() < room) {
        held_line_.append(chunk);
        return;
      }
      // Longer than we hold: this much of it goes on now, the rest after it.
      std::size_t piece = room;
      // A CR stays with its LF, so that the line end is seen whole.
      if (piece > 0 && chunk[piece - 1] == kCarriageReturn && held_line_.size() + piece > 1) {
        --piece;
      }
      held_line_.append(chunk.substr(0, piece));
      TakeLine(held_line_, Ending::kNone, /*cut=*/true, out);
      held_line_.clear();
      chunk.remove_prefix(piece);
      continue;
    }
    View line = chunk.substr(0, line_feed);
    if (!held_line_.empty()) {
      held_line_.append(line);
      line = held_line_;
    }
    Ending ending = Ending::kLf;
    if (!line.empty() && line.back() == kCarriageReturn) {
      line.remove_suffix(1);
      ending = Ending::kCrLf;
    }
    TakeLine(line, ending, /*cut=*/false, out);
    held_line_.clear();
    chunk.remove_prefix(line_feed + 1);
  }
}

template <typename CharT>
void QuotedTextCleaner<CharT>::Finish(Text& out) {
  if (!held_line_.empty() || cut_.active) TakeLine(held_line_, Ending::kNone, false, out);
  held_line_.clear();
  if (have_previous_) AppendHeldBreak(out);
  have_previous_ = false;
}

// Cleans one line (or piece of one) into scratch_ and returns its length;
// `depth` gets the number of '>' in the run of '>' and spaces that starts it.
template <typename CharT>
std::size_t QuotedTextCleaner<CharT>::CleanInto(View raw, std::size_t& depth) {
  std::size_t run = 0;
  bool after = false;
  if (cut_.active) {
    after = cut_.after_quote_marker;
  }
  if (!cut_.active || cut_.in_leading_run) {
    while (run < raw.size() &&
           (raw[run] == kQuoteMarker || raw[run] == kSpace || raw[run] == kDropMark)) {
      depth += raw[run] == kQuoteMarker ? 1u : 0u;
      ++run;
    }
  }
  CharT* const begin = scratch_.data();
  CharT* end = StripPlain(raw.data(), run, begin, after);
  if (options_.markers_at_line_start_only) {
    end = DropCode3(raw.data() + run, raw.size() - run, end);
    if (run < raw.size()) after = false;
  } else {
    end = StripPlain(raw.data() + run, raw.size() - run, end, after);
  }
  cut_.in_leading_run = run == raw.size() && (!cut_.active || cut_.in_leading_run);
  cut_.after_quote_marker = after;
  return static_cast<std::size_t>(end - begin);
}

template <typename CharT>
void QuotedTextCleaner<CharT>::TakeLine(View raw, Ending ending, bool cut, Text& out) {
  const bool continues = cut_.active;
  LineFacts line;
  line.depth = continues ? previous_.depth : 0;
  const View clean(scratch_.data(), CleanInto(raw, line.depth));
  cut_.active = cut;

  View body = clean;
  while (!body.empty() && body.back() == kSpace) body.remove_suffix(1);
  line.trailing_spaces = clean.size() - body.size();
  line.ending = ending;
  line.characters = CountCharacters(body);
  line.ends_sentence = !body.empty() && EndsSentence(body.back());
  line.ends_with_word_hyphen = body.size() > 1 && body.back() == '-' &&
                               !IsBlankUnit(body[body.size() - 2]) && body[body.size() - 2] != '-';

  if (continues) {
    // The rest of a line too long to hold: it follows its first part as it
    // came, and what is known of the line as a whole carries on.
    line.characters += previous_.characters + previous_.trailing_spaces;
    line.blank = previous_.blank && std::ranges::all_of(body, IsBlankUnit<CharT>);
    line.in_signature = previous_.in_signature;
    line.starts_with_space = previous_.starts_with_space;
    std::size_t& widest = widest_[std::min(line.depth, widest_.size() - 1)];
    widest = std::max(widest, line.characters);
    out.append(previous_.trailing_spaces, static_cast<CharT>(kSpace));
    out.append(body);
    previous_ = line;
    return;
  }

  line.blank = std::ranges::all_of(body, IsBlankUnit<CharT>);
  line.starts_with_space = !clean.empty() && IsBlankUnit(clean[0]);
  line.first_word = CountCharacters(body.substr(0, std::min(body.find(kSpace), body.size())));
  line.list_item = StartsListItem(body);
  line.url_alone = IsUrlAlone(body);
  static constexpr CharT kSignatureDashes[] = {'-', '-'};
  line.signature_separator = body == View(kSignatureDashes, 2);
  line.in_signature = line.signature_separator ||
                      (have_previous_ && previous_.in_signature && previous_.depth == line.depth);

  std::size_t& widest = widest_[std::min(line.depth, widest_.size() - 1)];
  widest = std::max(widest, line.characters);

  Settle(line, out);
  // format=flowed stuffs a space before an unquoted line that begins with a
  // space or '>'; in quoted lines it follows the markers, which took it.
  if (flowed_ && line.depth == 0 && !body.empty() && body[0] == kSpace) body.remove_prefix(1);
  out.append(body);
  previous_ = line;
  have_previous_ = true;
}

// Puts out the break between the previous line and `next`: as it was, or a
// join.
template <typename CharT>
void QuotedTextCleaner<CharT>::Settle(const LineFacts& next, Text& out) {
  if (!have_previous_) return;
  const LineFacts& line = previous_;
  const bool same_paragraph =
      options_.join_paragraphs && line.depth == next.depth && !line.blank && !next.blank;
  if (!same_paragraph) return AppendHeldBreak(out);

  // A soft break of format=flowed is a line that ends in a space; once the
  // text has one, its other breaks are all meant.
  const bool soft_break =
      line.trailing_spaces > 0 && !line.signature_separator && !line.in_signature;
  if (soft_break) flowed_ = true;
  if (flowed_) {
    if (!soft_break || next.signature_separator) return AppendHeldBreak(out);
    out.append(line.trailing_spaces, static_cast<CharT>(kSpace));
    return;
  }

  const std::size_t widest = widest_[std::min(line.depth, widest_.size() - 1)];
  // A mail program breaks a line only where the next word would not fit, so
  // a line that had room for it was broken by hand: trusted where the line
  // ends a sentence or clause, or is at most half as wide as the text.
  const bool next_word_fitted = line.characters + 1 + next.first_word <= widest;
  const bool broken_by_hand =
      next_word_fitted && (line.ends_sentence || 2 * line.characters <= widest);
  const bool meant = line.in_signature || next.signature_separator || line.starts_with_space ||
                     next.starts_with_space || next.list_item || line.url_alone || next.url_alone ||
                     broken_by_hand;
  if (meant) return AppendHeldBreak(out);
  if (!line.ends_with_word_hyphen) out.push_back(static_cast<CharT>(kSpace));
}

template <typename CharT>
void QuotedTextCleaner<CharT>::AppendHeldBreak(Text& out) const {
  out.append(previous_.trailing_spaces, static_cast<CharT>(kSpace));
  if (previous_.ending == Ending::kCrLf) out.push_back(static_cast<CharT>(kCarriageReturn));
  if (previous_.ending != Ending::kNone) out.push_back(static_cast<CharT>(kLineFeed));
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
