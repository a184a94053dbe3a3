#include "text/quoted_text_cleaner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/code_units.h"
#include "text/laid_out_line.h"
#include "text/layout_marks.h"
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
  // Most lines begin with a letter: settled at once.
  const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  if (letter) return line.size() > 1 && line[1] == ')' && space_at(2);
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
  return false;
}

template <typename CharT>
bool IsUrlAlone(std::basic_string_view<CharT> body) {
  std::basic_string_view<CharT> url = body;
  if (!url.empty() && (url[0] == '<' || url[0] == '(')) url.remove_prefix(1);
  // Most lines begin with no scheme's first letter: settled at once.
  const CharT first = url.empty() ? CharT{} : url[0];
  switch (first | 0x20) {
    case 'h':
    case 'w':
    case 'f':
    case 'm':
      break;
    default:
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

template <typename CharT>
bool EndsFullStop(CharT unit) {
  return unit == '.' || unit == '!' || unit == '?';
}

// Lowercase letters of the Latin alphabets (Polish among them), Greek and
// Cyrillic; anything else counts as not lowercase.
constexpr bool IsLowercaseLetter(char32_t code) {
  if (code >= 'a' && code <= 'z') return true;
  if (code >= 0xDF && code <= 0xFF) return code != 0xF7;
  if (code >= 0x100 && code <= 0x17F) {
    // Latin Extended-A pairs capital and small letter, the small one odd,
    // except in the two stretches that start a pair on an odd code point.
    if (code == 0x138 || code == 0x149 || code == 0x17F) return true;
    if ((code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E)) {
      return code % 2 == 0;
    }
    return code != 0x178 && code % 2 == 1;
  }
  return (code >= 0x3B1 && code <= 0x3C9) || (code >= 0x430 && code <= 0x45F);
}

// The characters before the first space or tab, counted on the way to it.
// 8-bit text goes 8 bytes at a time: a byte at a time, a word of a few
// letters would cost more than its whole line's other facts.
template <typename CharT>
inline std::size_t CharactersOfFirstWord(std::basic_string_view<CharT> body) {
  std::size_t i = 0;
  std::size_t continuing = 0;
  if constexpr (sizeof(CharT) == 1 && std::endian::native == std::endian::little) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    for (; i + 8 <= body.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, body.data() + i, sizeof word);
      // 1 in each byte that continues a character: top bit set, next clear.
      std::uint64_t continuations = (word & ~(word << 1) & kTopBits) >> 7;
      // The top bit of each byte below '!', a space and a tab among them:
      // exact for the lowest one, above which a borrow may set more.
      const std::uint64_t low = (word - kOnes * '!') & ~word & kTopBits;
      if (low != 0) {
        const auto before = static_cast<std::size_t>(std::countr_zero(low) / 8);
        // Another control unit: the rest one by one.
        if (!IsBlankUnit(body[i + before])) break;
        continuations &= (std::uint64_t{1} << (8 * before)) - 1;
        continuing += static_cast<std::size_t>((continuations * kOnes) >> 56);
        return i + before - continuing;
      }
      continuing += static_cast<std::size_t>((continuations * kOnes) >> 56);
    }
  }
  for (; i < body.size() && !IsBlankUnit(body[i]); ++i) {
    continuing += ContinuesCharacter(body[i]) ? 1u : 0u;
  }
  return i - continuing;
}

template <typename CharT>
bool StartsLowercase(std::basic_string_view<CharT> body) {
  if (body.empty()) return false;
  if constexpr (sizeof(CharT) == 1) {
    const auto lead = static_cast<unsigned char>(body[0]);
    if (lead < 0x80) return IsLowercaseLetter(lead);
    if ((lead & 0xE0u) != 0xC0u || body.size() < 2 || !ContinuesCharacter(body[1])) return false;
    return IsLowercaseLetter(((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(body[1]) & 0x3Fu));
  } else {
    return IsLowercaseLetter(static_cast<char32_t>(body[0]));
  }
}

}  // namespace

template <typename CharT>
QuotedTextCleaner<CharT>::QuotedTextCleaner(CleaningOptions options)
    : options_(options), scratch_(kLongestHeldLine, CharT{}) {
  paragraph_text_.resize(kLongestHeldParagraph);
}

template <typename CharT>
void QuotedTextCleaner<CharT>::Clean(View chunk, Text& out) {
  const std::size_t written = out.size();
  out.resize(written + MostOutput(chunk.size()));
  out.resize(written + Clean(chunk, out.data() + written));
}

template <typename CharT>
void QuotedTextCleaner<CharT>::Finish(Text& out) {
  const std::size_t written = out.size();
  out.resize(written + MostOutput(0));
  out.resize(written + Finish(out.data() + written));
}

// The room is for all this call can put out, so that each line is a plain
// copy: every unit of the chunk and of the held line at most once, and the
// held paragraph with its breaks.
template <typename CharT>
std::size_t QuotedTextCleaner<CharT>::Clean(View chunk, CharT* out) {
#if defined(__x86_64__)
  static const bool has_popcount = [] {
    __builtin_cpu_init();  // may run before the library's own constructors
    return __builtin_cpu_supports("popcnt") != 0;
  }();
  if (has_popcount) return CleanCountingWithPopcount(chunk, out);
#endif
  return CleanLines<text_internal::LineFeedScanner<CharT>>(chunk, out);
}

#if defined(__x86_64__)
template <typename CharT>
std::size_t QuotedTextCleaner<CharT>::CleanCountingWithPopcount(View chunk, CharT* out) {
  return CleanLines<text_internal::LineFeedScanner<CharT, /*kPopcount=*/true>>(chunk, out);
}
#endif

// Always inline, so that its copy in CleanCountingWithPopcount is compiled
// for popcnt.
template <typename CharT>
template <typename LineFeedScanner>
[[gnu::always_inline]] inline std::size_t QuotedTextCleaner<CharT>::CleanLines(View chunk,
                                                                               CharT* out) {
  CharT* next = out;
  LineFeedScanner feeds(chunk);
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
  return static_cast<std::size_t>(next - out);
}

template <typename CharT>
std::size_t QuotedTextCleaner<CharT>::Finish(CharT* out) {
  CharT* next = out;
  if (!held_raw_.empty() || cut_.active) {
    TakeLine(held_raw_, {kUncounted, kUncounted}, Ending::kNone, false, next);
  }
  held_raw_.clear();
  PutOutParagraph(/*ended=*/true, next);
  have_previous_ = false;
  return static_cast<std::size_t>(next - out);
}

// The clean units of a line, or of a piece of one, that starts with `run`.
// Inline, as the other steps every line takes: for a line of a few dozen
// units a call costs about as much as the work in it.
template <typename CharT>
inline typename QuotedTextCleaner<CharT>::View QuotedTextCleaner<CharT>::CleanLine(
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
inline typename QuotedTextCleaner<CharT>::LeadingRun QuotedTextCleaner<CharT>::ReadLeadingRun(
    View raw) {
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
  line.quote_width = (continues ? previous_.quote_width : 0) + run.length;
  const View clean = CleanLine(raw, run, counts);
  cut_.active = cut;

  View body = clean;
  while (!body.empty() && body.back() == kSpace) body.remove_suffix(1);
  line.trailing_spaces = clean.size() - body.size();
  line.ending = ending;
  // Trailing spaces and the CR hold no continuation units.
  line.characters = counts.continuations == kUncounted ? CountCharacters(body)
                                                       : body.size() - counts.continuations;
  if (!body.empty()) {
    const CharT last = body.back();
    line.ends_sentence = EndsSentence(last);
    line.ends_full_stop = EndsFullStop(last);
    line.ends_comma = last == ',' || last == '!';
    line.ends_colon = last == ':';
    line.ends_with_word_hyphen = last == '-' && body.size() > 1 &&
                                 !IsBlankUnit(body[body.size() - 2]) &&
                                 body[body.size() - 2] != '-';
  }
  line.blank = std::all_of(body.begin(), body.end(), IsBlankUnit<CharT>);
  if (continues) return ContinueCutLine(line, body, next);

  line.starts_with_space = !clean.empty() && IsBlankUnit(clean[0]);
  static constexpr CharT kSignatureDashes[] = {'-', '-'};
  line.signature_separator = body == View(kSignatureDashes, 2);
  line.in_signature = line.signature_separator ||
                      (have_previous_ && previous_.in_signature && previous_.depth == line.depth);
  previous_ = line;
  have_previous_ = true;
  if (options_.join_paragraphs) return Hold(line, body, next);
  // Without joining no break depends on the line after: each goes out now.
  next = std::copy(body.begin(), body.end(), next);
  if (cut) {
    held_output_ = line.trailing_spaces + 2;
  } else {
    AppendHeldBreak(line, next);
  }
}

// The rest of a line too long to hold: it follows its first part, already
// out, as it came, and what is known of the line as a whole carries on.
template <typename CharT>
void QuotedTextCleaner<CharT>::ContinueCutLine(const LineFacts& piece, View body, CharT*& next) {
  LineFacts& line = options_.join_paragraphs ? paragraph_.back().facts : previous_;
  next = std::fill_n(next, line.trailing_spaces, static_cast<CharT>(kSpace));
  next = std::copy(body.begin(), body.end(), next);
  line.depth = piece.depth;
  line.quote_width = piece.quote_width;
  line.characters += line.trailing_spaces + piece.characters;
  line.trailing_spaces = piece.trailing_spaces;
  line.ending = piece.ending;
  line.blank = line.blank && piece.blank;
  line.ends_sentence = piece.ends_sentence;
  line.ends_full_stop = piece.ends_full_stop;
  line.ends_comma = piece.ends_comma;
  line.ends_colon = piece.ends_colon;
  line.ends_with_word_hyphen = piece.ends_with_word_hyphen;
  held_output_ = line.trailing_spaces + 2;
  if (!options_.join_paragraphs) {
    if (!cut_.active) {
      AppendHeldBreak(line, next);
      held_output_ = 0;
    }
    return;
  }
  previous_ = line;
}

// Always inline: with the two copies of CleanLines, GCC no longer inlines
// it on its own, and a call for every line costs more than its work.
template <typename CharT>
[[gnu::always_inline]] inline void QuotedTextCleaner<CharT>::Hold(const LineFacts& line, View body,
                                                                  CharT*& next) {
  if (!paragraph_.empty()) {
    const LineFacts& last = paragraph_.back().facts;
    const bool same_paragraph =
        options_.join_paragraphs && !line.blank && !last.blank && line.depth == last.depth;
    if (!same_paragraph && paragraph_.size() == 1) {
      PutOutLoneLine(next);
    } else if (!same_paragraph) {
      PutOutParagraph(/*ended=*/true, next);
    } else if (held_units_ + body.size() > kLongestHeldParagraph ||
               paragraph_.size() == kMostHeldLines) {
      PutOutParagraph(/*ended=*/false, next);
    }
  }
  HeldLine& held = paragraph_.emplace_back();
  held.facts = line;
  held.begin = held_units_;
  held.size = body.size();
  std::copy(body.begin(), body.end(), paragraph_text_.data() + held_units_);
  held_units_ += body.size();
  held_output_ += body.size() + line.trailing_spaces + 2;
  // The rest of a cut line goes out as it comes.
  if (cut_.active) {
    PutOutParagraph(/*ended=*/false, next);
  }
}

// Characters of the first word of a held line that is not yet out.
template <typename CharT>
std::size_t QuotedTextCleaner<CharT>::FirstWord(std::size_t line) const {
  const HeldLine& held = paragraph_[line];
  return CharactersOfFirstWord(View(paragraph_text_.data() + held.begin, held.size));
}

// The run of lines from `from` to the next laid-out line or list item: the
// text on the two sides of a block may come from two writers, and a
// laid-out line says nothing of how either wrapped theirs. Its width, and
// whether it is format=flowed: most of its lines of prose but the last end
// in a space (a stray space in one line of a longer run is not enough).
template <typename CharT>
typename QuotedTextCleaner<CharT>::ProseRun QuotedTextCleaner<CharT>::ReadProseRun(
    std::size_t from) const {
  std::size_t width = kNarrowestWidth;
  std::size_t soft = 0;
  std::size_t non_final = 0;
  std::size_t end = from;
  bool last_counted = false;  // and so its soft break too, if the run ends with it
  bool last_soft = false;
  for (; end < paragraph_.size(); ++end) {
    const LineFacts& line = paragraph_[end].facts;
    if (text_internal::KeepsItsLine(line.layout) || (line.list_item && end > from)) break;
    last_counted = false;
    // A "Word: value" line alone is prose, and as wide as the others.
    if (line.in_signature) continue;
    if (!line.url_alone) width = std::max(width, line.characters);
    last_counted = true;
    last_soft = line.trailing_spaces > 0;
    ++non_final;
    soft += last_soft ? 1u : 0u;
  }
  if (last_counted) {
    --non_final;
    soft -= last_soft ? 1u : 0u;
  }
  const bool flowed = soft > 0 && (soft == non_final || (soft >= 2 && 2 * soft >= non_final));
  return {width, flowed, from, end};
}

// A name alone after a sentence ("… for now." / "Kyle", or "Thanks" /
// "Kyle", "Cheers," / "Kyle"), or a closing alone ("Pozdrawiam,"), as a
// sign-off stands, where what follows it starts anew: the paragraph's end
// or a laid-out line ("-----Original Message-----"). A name before a line
// of prose may as well be the rest of a line that a replying program
// wrapped again ("… last week." / "Yesterday" / "Anna looked …"), and
// joins. Backwards, so that a name before a sign-off's name is seen.
template <typename CharT>
void QuotedTextCleaner<CharT>::MarkSignOffs(bool ended) {
  // A short line of prose that `is` a name or a closing.
  const auto short_and = [this](std::size_t line, auto is) {
    const HeldLine& held = paragraph_[line];
    return held.facts.characters <= 40 && !held.facts.starts_lowercase &&
           held.facts.layout == text_internal::LineLayout::kProse &&
           is(View(paragraph_text_.data() + held.begin, held.size));
  };
  const auto is_name = [&](std::size_t line) {
    return !paragraph_[line].facts.ends_sentence &&
           short_and(line, text_internal::IsNameAlone<CharT>);
  };
  const auto is_closing = [&](std::size_t line) {
    return paragraph_[line].facts.ends_comma &&
           short_and(line, text_internal::IsClosingAlone<CharT>);
  };
  const std::size_t count = paragraph_.size();
  // The first line may be out already, its units gone.
  const std::size_t first = first_held_is_out_ ? 2 : 1;
  for (std::size_t line = count - (ended ? 1 : 2); line >= first && line < count; --line) {
    if (line + 1 < count && !text_internal::KeepsItsLine(paragraph_[line + 1].facts.layout)) {
      continue;
    }
    const bool name = is_name(line);
    if (!name && !is_closing(line)) continue;
    if (paragraph_[line - 1].facts.ends_full_stop) {
      paragraph_[line].facts.layout = text_internal::LineLayout::kLaidOut;
    } else if (name && line > first && paragraph_[line - 2].facts.ends_full_stop &&
               (is_name(line - 1) || is_closing(line - 1))) {
      paragraph_[line - 1].facts.layout = paragraph_[line].facts.layout =
          text_internal::LineLayout::kLaidOut;
    }
  }
}

// A line alone in its paragraph, as most are where the depth changes often:
// no break of its own to decide.
template <typename CharT>
inline void QuotedTextCleaner<CharT>::PutOutLoneLine(CharT*& next) {
  HeldLine& held = paragraph_.front();
  if (!first_held_is_out_) {
    const CharT* body = paragraph_text_.data() + held.begin;
    next = std::copy(body, body + held.size, next);
  } else if (first_held_is_joined_) {
    held.facts.trailing_spaces = 0;
  }
  AppendHeldBreak(held.facts, next);
  paragraph_.clear();
  held_units_ = 0;
  first_held_is_out_ = false;
  held_output_ = 0;
}

template <typename CharT>
void QuotedTextCleaner<CharT>::PutOutParagraph(bool ended, CharT*& next) {
  const std::size_t count = paragraph_.size();
  if (count == 0) return;
  if (count == 1 && ended) return PutOutLoneLine(next);

  // Whether a line may be a name or a closing that signs off, short and
  // without punctuation at its end but a comma, as few lines of prose are.
  bool may_sign_off = false;
  for (std::size_t i = 0; i < count; ++i) {
    HeldLine& held = paragraph_[i];
    LineFacts& line = held.facts;
    if (i > 0 || !first_held_is_out_) {
      may_sign_off = may_sign_off ||
                     (i > 0 && (!line.ends_sentence || line.ends_comma) && line.characters <= 40);
      // How the line begins matters only beside another line: read here,
      // and kept for a line that stays held once out.
      const View body(paragraph_text_.data() + held.begin, held.size);
      line.starts_lowercase = StartsLowercase(body);
      line.list_item = StartsListItem(body);
      line.url_alone = IsUrlAlone(body);
      const bool plain_inside = !text_internal::HasLayoutMark(body);
      line.layout = plain_inside && text_internal::IsProseAtAGlance(body)
                        ? text_internal::LineLayout::kProse
                        : text_internal::ReadLineLayout(body, plain_inside);
      // The line before is empty when it went out with the part before.
      if (i > 0) {
        LineFacts& before = paragraph_[i - 1].facts;
        const View before_body(paragraph_text_.data() + paragraph_[i - 1].begin,
                               paragraph_[i - 1].size);
        if (text_internal::LaidOutTogether(before_body, before.layout, body, line.layout)) {
          before.layout = line.layout = text_internal::LineLayout::kLaidOut;
        } else if (text_internal::IntroducedApart(before_body, body)) {
          line.layout = text_internal::LineLayout::kLaidOut;
        }
      }
      // "e.g." and "np." carry the sentence on.
      if (line.ends_full_stop && text_internal::EndsInIntroducingAbbreviation(body)) {
        line.ends_full_stop = false;
      }
    }
  }
  if (may_sign_off) MarkSignOffs(ended);
  ProseRun prose = ReadProseRun(0);
  // format=flowed stuffs a space before an unquoted line that begins with a
  // space or '>'; in quoted lines it follows the markers, which took it.
  const bool unquoted = paragraph_[0].facts.depth == 0;
  // A closing ("Pozdrawiam" / "Anna"): the short lines that end the
  // paragraph, the last of them without punctuation, as a name is.
  std::size_t closing_from = count;
  if (ended && !paragraph_.back().facts.ends_sentence) {
    std::size_t last_run = count;
    while (last_run > 0 && !text_internal::KeepsItsLine(paragraph_[last_run - 1].facts.layout)) {
      --last_run;
    }
    const std::size_t width = ReadProseRun(last_run).width;
    // A list's items are no closing.
    while (closing_from > last_run && 2 * paragraph_[closing_from - 1].facts.characters <= width &&
           !paragraph_[closing_from - 1].facts.list_item) {
      --closing_from;
    }
    if (closing_from < count && paragraph_[closing_from].facts.starts_lowercase) {
      closing_from = count;
    }
  }

  // The rest of a format=flowed line that a replying program wrapped again
  // after quoting it: it lost the space of its soft break, and follows a
  // piece that kept one but had no room for its first word, the two fitting
  // in one line as wide as the paragraph and its quote. Alone, such a line
  // may as well end what the writer meant as a paragraph; where one of them
  // breaks a sentence off, or two of them stand in one paragraph, it was
  // wrapped again and all of them join.
  auto rest_of_flowed_line = [&](std::size_t i, std::size_t width) {
    if (i == 0 || i + 1 >= closing_from) return false;
    const LineFacts& before = paragraph_[i - 1].facts;
    const LineFacts& line = paragraph_[i].facts;
    const LineFacts& following = paragraph_[i + 1].facts;
    if (line.trailing_spaces > 0 || before.trailing_spaces == 0 || before.in_signature ||
        before.signature_separator || line.in_signature || line.url_alone ||
        following.signature_separator || following.starts_with_space || following.list_item ||
        following.url_alone) {
      return false;
    }
    const std::size_t word = FirstWord(i);
    return before.characters + 1 + word > width &&
           before.characters + 1 + line.characters <=
               width + line.quote_width + word + kNarrowerReply;
  };
  // Within one run of prose: the lines around a laid-out block may come
  // from another writer, wrapped again or not.
  auto flowed_wrapped_again_in = [&](const ProseRun& run) {
    if (!run.flowed) return false;
    for (std::size_t i = run.from + 1, rests = 0; i + 1 < run.end; ++i) {
      if (!rest_of_flowed_line(i, run.width)) continue;
      ++rests;
      if (rests == 2 || !paragraph_[i].facts.ends_sentence ||
          paragraph_[i + 1].facts.starts_lowercase) {
        return true;
      }
    }
    return false;
  };
  // Optimum fit: a wrapper that balances its lines (fmt, par) breaks where
  // the next word would still fit, and so leaves a line that ends a
  // sentence as wide as the others. The band its lines fill reaches down to
  // the narrowest line that breaks a sentence off (after a comma or a colon
  // too, where the next line carries it on); none where every such line
  // broke for want of room, as greedy wrapping does. Read within one run of
  // prose: a laid-out line carries no sentence on and tells nothing of how
  // the prose around it was wrapped.
  constexpr std::size_t kNoBand = ~std::size_t{0};
  auto carries_sentence_on = [&](std::size_t j) {
    const LineFacts& line = paragraph_[j].facts;
    const bool comma = line.ends_comma && !line.ends_full_stop;
    return !line.ends_sentence || (j > 0 && comma) ||
           (!line.ends_full_stop && paragraph_[j + 1].facts.starts_lowercase);
  };
  auto ragged_band = [&](const ProseRun& run) {
    const std::size_t width = run.width;
    std::size_t narrowest = kNoBand;
    bool balanced = false;
    for (std::size_t j = run.from; j + 1 < run.end; ++j) {
      const LineFacts& line = paragraph_[j].facts;
      const LineFacts& following = paragraph_[j + 1].facts;
      if (text_internal::KeepsItsLine(line.layout) ||
          text_internal::KeepsItsLine(following.layout) || !carries_sentence_on(j) ||
          2 * line.characters <= width || line.in_signature || line.url_alone ||
          line.starts_with_space || following.starts_with_space || following.list_item ||
          following.url_alone || following.signature_separator) {
        continue;
      }
      narrowest = std::min(narrowest, line.characters);
      balanced = balanced || line.characters + 1 + FirstWord(j + 1) <= width;
    }
    // The band reaches half its own depth lower: the next word might have
    // made the narrowest line wider, and the sentence end's line as narrow.
    return balanced ? narrowest - (width - narrowest) / 2 : kNoBand;
  };

  // Whether the line being put out has others joined to it already.
  bool joined = first_held_is_out_ && first_held_is_joined_;
  bool previous_had_no_room = false;
  std::size_t first_word = 0;  // of the line whose break is decided, once known
  bool first_word_known = false;
  bool flowed_wrapped_again = flowed_wrapped_again_in(prose);
  std::size_t band_from = kNoBand;
  bool band_known = false;
  for (std::size_t i = 0; i < count; ++i) {
    const HeldLine& held = paragraph_[i];
    if (i > 0 &&
        (text_internal::KeepsItsLine(paragraph_[i - 1].facts.layout) || held.facts.list_item)) {
      prose = ReadProseRun(i);
      flowed_wrapped_again = flowed_wrapped_again_in(prose);
      band_known = false;
    }
    const std::size_t width = prose.width;
    const bool flowed = prose.flowed;
    const bool unstuff = flowed && unquoted;
    if (i > 0 || !first_held_is_out_) {
      View body(paragraph_text_.data() + held.begin, held.size);
      if (unstuff && !body.empty() && body[0] == kSpace) body.remove_prefix(1);
      next = std::copy(body.begin(), body.end(), next);
    }
    if (i + 1 == count) break;
    const LineFacts& line = held.facts;
    const LineFacts& following = paragraph_[i + 1].facts;
    const bool had_no_room = previous_had_no_room;
    const std::size_t line_first_word = first_word;
    const bool line_first_word_known = first_word_known;
    previous_had_no_room = false;
    first_word_known = false;

    // What a person laid out keeps its lines, whatever their widths say.
    if (text_internal::KeepsItsLine(line.layout) || text_internal::KeepsItsLine(following.layout)) {
      AppendHeldBreak(line, next, joined);
      joined = false;
      continue;
    }
    if (flowed) {
      // A soft break of format=flowed is a line that ends in a space; the
      // other breaks are all meant.
      const bool soft_break = line.trailing_spaces > 0 && !line.signature_separator &&
                              !line.in_signature && !following.signature_separator;
      const bool joins =
          soft_break || (flowed_wrapped_again && i > prose.from && rest_of_flowed_line(i, width));
      if (joins) {
        *next++ = static_cast<CharT>(kSpace);
      } else {
        AppendHeldBreak(line, next, joined);
      }
      joined = joins;
      continue;
    }
    if (line.in_signature || following.signature_separator || line.starts_with_space ||
        following.starts_with_space || line.url_alone || following.url_alone ||
        following.list_item) {
      AppendHeldBreak(line, next, joined);
      joined = false;
      continue;
    }
    // A closing stands apart from the sentence that ends before it.
    if (i + 1 == closing_from && line.ends_full_stop) {
      AppendHeldBreak(line, next, joined);
      joined = false;
      continue;
    }
    // A mail program breaks a line only where the next word would not fit.
    bool joins = line.characters + 1 >= width;
    if (!joins) {
      first_word = FirstWord(i + 1);
      first_word_known = true;
      joins = line.characters + 1 + first_word > width;
    }
    previous_had_no_room = joins;
    if (!joins && had_no_room) {
      // The rest of a line a replying program wrapped again after quoting
      // it: with the line before, it fits in one line as wide as the
      // paragraph and its quote (and a little narrower than the original).
      const std::size_t word = line_first_word_known ? line_first_word : FirstWord(i);
      const std::size_t together = paragraph_[i - 1].facts.characters + 1 + line.characters;
      const bool closing_follows = i + 1 >= closing_from && !following.starts_lowercase;
      joins = together <= width + line.quote_width + word + kNarrowerReply && !closing_follows;
    }
    if (!joins && following.starts_lowercase && !line.ends_full_stop && !line.ends_colon) {
      // The next line carries the sentence on, unless this one is a
      // greeting opening the paragraph ("Dzień dobry,").
      joins = !(i == 0 && line.ends_comma && 2 * line.characters <= width);
    }
    if (!joins) joins = !line.ends_sentence && 2 * line.characters > width;
    // A sentence ended within the band joins the next; one ended short of
    // it was ended by hand. After a colon only a sentence carried on joins.
    if (!joins && line.ends_sentence && 2 * line.characters > width && i + 1 < closing_from &&
        (!line.ends_colon || following.starts_lowercase)) {
      if (!band_known) band_from = ragged_band(prose);
      band_known = true;
      joins = line.characters >= band_from;
    }
    if (!joins) {
      AppendHeldBreak(line, next, joined);
    } else if (!line.ends_with_word_hyphen) {
      *next++ = static_cast<CharT>(kSpace);
    }
    joined = joins;
  }

  if (ended) {
    AppendHeldBreak(paragraph_.back().facts, next, joined);
    paragraph_.clear();
    first_held_is_out_ = false;
    held_output_ = 0;
  } else {
    const HeldLine last = paragraph_.back();
    paragraph_.assign(1, {last.facts, 0, 0});
    first_held_is_out_ = true;
    first_held_is_joined_ = joined;
    held_output_ = last.facts.trailing_spaces + 2;
  }
  held_units_ = 0;
}

template <typename CharT>
void QuotedTextCleaner<CharT>::AppendHeldBreak(const LineFacts& line, CharT*& next, bool joined) {
  if (!joined) next = std::fill_n(next, line.trailing_spaces, static_cast<CharT>(kSpace));
  if (line.ending == Ending::kCrLf) *next++ = static_cast<CharT>(kCarriageReturn);
  if (line.ending != Ending::kNone) *next++ = static_cast<CharT>(kLineFeed);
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
