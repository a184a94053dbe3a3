// Whether a line of mail was laid out by a person or a program rather than
// wrapped as prose by a mail program: a header field, a patch or diff line,
// a prompt or a command, code, a compiler or log line, a line drawn from one
// repeated character, a table typed with spaces, a sign-off. Joining keeps
// the breaks on both sides of such a line, so that what the writer laid out
// is never run together; a wrongly kept break costs the reader one key,
// a wrongly joined one destroys the layout.
//
// Reads only the ASCII range of the units, so that UTF-8, UTF-16 and UTF-32
// give the same answer; every other unit counts as a letter.
#ifndef PRYZMOL_TEXT_LAID_OUT_LINE_H_
#define PRYZMOL_TEXT_LAID_OUT_LINE_H_

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace pryzmol::text_internal {

enum class LineLayout : unsigned char {
  kProse,
  // "Word: value" at the line's start: a header field beside another one,
  // and most likely prose alone ("Anna: tak, zdążymy").
  kFieldLike,
  // A header field whatever stands beside it: a name mail programs use
  // ("Subject:", "DW:"), or one of two words ("Reply-To:", "Signed-off-by:").
  // A compiler's or a log's "error:" or "WARNING:" is laid out, no field.
  kField,
  kLaidOut,
};

// Whether the line keeps the breaks on both its sides.
constexpr bool KeepsItsLine(LineLayout layout) {
  return layout == LineLayout::kField || layout == LineLayout::kLaidOut;
}

// What the line's own units say. `body` is the clean line, without its quote
// markers and trailing spaces. `plain_inside` tells that the caller already
// knows it holds no tab, '|', ':' or two spaces in a row, which spares most
// lines of prose a second reading.
template <typename CharT>
LineLayout ReadLineLayout(std::basic_string_view<CharT> body, bool plain_inside = false);

// For a line plain inside: whether it is prose at a glance, as most lines of
// prose are, so that they cost no call. Answers true only where
// ReadLineLayout(body, true) says kProse; false sends the line to it.
template <typename CharT>
inline bool IsProseAtAGlance(std::basic_string_view<CharT> body) {
  // Short lines may be a block's word ("done", "fi").
  if (body.size() <= 6) return false;
  // Code, a shell line going on, a block's word or a field end so.
  switch (body.back()) {
    case '{':
    case '}':
    case '\\':
    case ';':
    case 'n':
    case 'o':
    case ':':
      return false;
    default:
      break;
  }
  const auto first = static_cast<std::make_unsigned_t<CharT>>(body[0]);
  const auto second = static_cast<std::make_unsigned_t<CharT>>(body[1]) | 0x20u;
  // The second letters of "diff ", "index ", "sudo ", "http/" and "fatal
  // error: ", the programs' words a line may begin with in any case.
  const auto begins_programs_word = [second](unsigned lower_first) {
    switch (lower_first) {
      case 'd':
        return second == 'i';
      case 'i':
        return second == 'n';
      case 's':
        return second == 'u';
      case 'h':
        return second == 't';
      case 'f':
        return second == 'a';
      default:
        return false;
    }
  };
  if (first >= 0x80 || (first >= 'A' && first <= 'Z')) {
    // A capital or a letter past ASCII begins no prompt, command or drawn
    // line; one space makes it more than one word.
    if (first < 0x80 && begins_programs_word(first | 0x20u)) return false;
    if constexpr (sizeof(CharT) == 1) {
      // The first word is mostly shorter than 16 bytes (a Polish one of six
      // letters may take ten): a space among them, found 8 at a time (a
      // byte's bits zero where it is one), spares the call to memchr.
      constexpr std::uint64_t kOnes = 0x0101010101010101u;
      for (std::size_t at = 0; at < 16 && at + 8 <= body.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, body.data() + at, sizeof word);
        const std::uint64_t spaces_zeroed = word ^ (kOnes * ' ');
        if (((spaces_zeroed - kOnes) & ~spaces_zeroed & (kOnes << 7)) != 0) return true;
      }
    }
    return body.find(static_cast<CharT>(' ')) != body.npos;
  }
  if (first < 'a' || first > 'z' || begins_programs_word(first)) return false;
  // A first word of lowercase letters and a space, then a word that begins
  // with no lowercase letter and no '-': neither a prompt nor a command and
  // its options.
  std::size_t at = 1;
  while (at < body.size() && body[at] >= 'a' && body[at] <= 'z') ++at;
  if (at + 1 >= body.size() || body[at] != ' ') return false;
  const CharT next = body[at + 1];
  return next != '-' && !(next >= 'a' && next <= 'z');
}

// Whether `line` repeats the first words of `previous`, both non-empty
// and beginning with the same unit.
template <typename CharT>
bool RepeatsFirstWords(std::basic_string_view<CharT> previous, std::basic_string_view<CharT> line);

// Whether two neighbouring lines show together that both were laid out:
// two header fields, or a line that repeats the first words of the one
// before, as log lines do. `previous` may be empty when its units are gone.
// Inline, so that neighbours that begin differently, as most do, cost no
// call.
template <typename CharT>
inline bool LaidOutTogether(std::basic_string_view<CharT> previous, LineLayout previous_layout,
                            std::basic_string_view<CharT> line, LineLayout layout) {
  const auto is_field = [](LineLayout l) {
    return l == LineLayout::kField || l == LineLayout::kFieldLike;
  };
  if (is_field(previous_layout) && is_field(layout)) return true;
  if (previous.empty() || line.empty() || previous[0] != line[0]) return false;
  return RepeatsFirstWords(previous, line);
}

// Whether `line` ends in words that introduce what follows it: ':', "like",
// "such as", "for example", "e.g.", "np.", "na przykład", "takie jak" (or
// "taki jak", "takim jak", …).
template <typename CharT>
bool EndsInIntroduction(std::basic_string_view<CharT> line);

// Whether `line` ends in "e.g." or "np.", as the caller reads it past the
// last two units.
template <typename CharT>
bool EndsInEgOrNp(std::basic_string_view<CharT> line);

// Whether `line` ends in "e.g." or "np.", whose stop ends no sentence.
// Inline, so that the many lines that end otherwise cost no call.
template <typename CharT>
inline bool EndsInIntroducingAbbreviation(std::basic_string_view<CharT> line) {
  if (line.size() < 3 || line.back() != '.') return false;
  const CharT before_last = line[line.size() - 2];
  return (before_last == 'g' || before_last == 'p') && EndsInEgOrNp(line);
}

// Whether a line that another introduced stands on its own rather than
// carrying the sentence on: it holds what a program's text holds and prose
// does not ('/', '=', '<', '>', '$', '`', '_', '{', '[', '\', '~', '*',
// an option, "()", a dotted name such as "packages.txt"), is one word of a
// program's own ("ext4", "NetworkManager"), or begins with a command's name
// and has a few words and no punctuation at its end ("make clean all").
template <typename CharT>
bool StandsApartAfterIntroduction(std::basic_string_view<CharT> line);

// Whether `line`, after `previous`, is the line that `previous` introduces
// ("Something like" / "rpm -qa >packages.txt", "Try this:" / "make clean
// all"). Inline, so that a line before that ends otherwise, as most do,
// costs no call.
template <typename CharT>
inline bool IntroducedApart(std::basic_string_view<CharT> previous,
                            std::basic_string_view<CharT> line) {
  if (previous.size() < 2 || line.empty()) return false;
  // The last two units of ':', "like", "example", "such as", "jak",
  // "przykład", "e.g." and "np.".
  const CharT last = previous.back();
  const CharT before_last = previous[previous.size() - 2];
  switch (last) {
    case ':':
      break;
    case 'e':
      if (before_last != 'k' && before_last != 'l') return false;
      break;
    case 's':
    case 'k':
    case 'd':
      if (before_last != 'a') return false;
      break;
    case '.':
      if (before_last != 'g' && before_last != 'p') return false;
      break;
    default:
      return false;
  }
  return EndsInIntroduction(previous) && StandsApartAfterIntroduction(line);
}

// One or two words that begin with a capital (or a letter past ASCII) and
// end in no punctuation, as a name that signs off stands alone: "Kyle",
// "Anna Nowak", "Thanks". The caller tells from its neighbours whether it
// signs off: a sentence ends before it, and none carries on after it.
template <typename CharT>
bool IsNameAlone(std::basic_string_view<CharT> line);

// One or two words, the first with a capital, and a comma, as a closing
// above a name stands: "Cheers,", "Pozdrawiam,", "Best regards,".
template <typename CharT>
bool IsClosingAlone(std::basic_string_view<CharT> line);

}  // namespace pryzmol::text_internal

#endif  // PRYZMOL_TEXT_LAID_OUT_LINE_H_
