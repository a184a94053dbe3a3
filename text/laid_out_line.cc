#include "text/laid_out_line.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace pryzmol::text_internal {
namespace {

// Any unit past the ASCII range: a letter as far as layout goes.
constexpr char32_t kOther = 0x80;

template <typename CharT>
char32_t Ascii(CharT unit) {
  const auto code = static_cast<std::make_unsigned_t<CharT>>(unit);
  return code < 0x80 ? static_cast<char32_t>(code) : kOther;
}

constexpr bool IsUpper(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(char32_t c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char32_t c) {
  return IsUpper(c) || IsLower(c) || c == kOther;
}
constexpr bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t';
}

template <typename CharT>
class Line {
 public:
  explicit Line(std::basic_string_view<CharT> body) : body_(body) {}
  std::size_t size() const { return body_.size(); }
  // The unit at `i` in the ASCII range, or 0 past the end.
  char32_t operator[](std::size_t i) const { return i < body_.size() ? Ascii(body_[i]) : 0; }
  bool Has(char32_t c) const { return body_.find(static_cast<CharT>(c)) != body_.npos; }
  // Most lines have one a few units in: cheaper than a call to memchr.
  bool HasSpace() const {
    return std::find(body_.begin(), body_.end(), static_cast<CharT>(' ')) != body_.end();
  }
  std::size_t Find(char32_t c, std::size_t from = 0) const {
    return body_.find(static_cast<CharT>(c), from);
  }
  // Case-insensitive for the ASCII letters of `text`.
  bool HasAt(std::size_t at, std::string_view text) const {
    if (at + text.size() > body_.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t c = (*this)[at + i];
      if (IsUpper(c)) c = c - 'A' + 'a';
      if (c != static_cast<char32_t>(text[i])) return false;
    }
    return true;
  }
  bool EndsWith(std::string_view text) const {
    return text.size() <= size() && HasAt(size() - text.size(), text);
  }
  bool Is(std::string_view text) const { return size() == text.size() && HasAt(0, text); }

 private:
  std::basic_string_view<CharT> body_;
};

// Header names common enough to stand alone, capitalised as mail programs
// put them above a quoted message (in English and Polish); in prose, "from:"
// is a word before a colon.
constexpr std::string_view kFieldNames[] = {"from",    "sent", "to", "cc", "bcc",   "date",
                                            "subject", "od",   "do", "dw", "temat", "data"};
// A compiler's or a log's words, which begin its lines in lowercase or in
// capitals ("error:", "WARNING:"): they name no header field, so a "Word:
// value" line beside one is no header either.
constexpr std::string_view kCompilerFieldNames[] = {"error", "warning", "note"};

// "Word:" or "Word-Word:" and then a space or the line's end.
template <typename CharT>
LineLayout ReadField(const Line<CharT>& line) {
  std::size_t at = 0;
  bool hyphenated = false;
  while (at < line.size() && at < 40) {
    const char32_t c = line[at];
    if (IsLetter(c) || (at > 0 && IsDigit(c))) {
      ++at;
    } else if (c == '-' && at > 0 && IsLetter(line[at + 1])) {
      hyphenated = true;
      ++at;
    } else {
      break;
    }
  }
  if (at == 0 || line[at] != ':' || (at + 1 < line.size() && line[at + 1] != ' ')) {
    return LineLayout::kProse;
  }
  for (const std::string_view name : kCompilerFieldNames) {
    if (at == name.size() && line.HasAt(0, name)) return LineLayout::kLaidOut;
  }
  if (!IsUpper(line[0])) return LineLayout::kProse;
  for (const std::string_view name : kFieldNames) {
    if (at == name.size() && line.HasAt(0, name)) return LineLayout::kField;
  }
  if (hyphenated) return LineLayout::kField;
  // "London:" alone names no value: a wrapped sentence's word before its
  // colon, as a line wrapped again leaves it, rather than an empty field.
  return at + 1 < line.size() ? LineLayout::kFieldLike : LineLayout::kProse;
}

// A time stamp or a date and a time: "13:27:17", "[2026-12-17 13:27]",
// "Dec 17 09:12:01" as syslog writes it.
template <typename CharT>
bool StartsWithTimeStamp(const Line<CharT>& line) {
  std::size_t at = line[0] == '[' ? 1 : 0;
  if (IsUpper(line[0]) && IsLower(line[1]) && IsLower(line[2]) && line[3] == ' ') at = 4;
  for (int token = 0; token < 2; ++token) {
    std::size_t digits = at;
    while (IsDigit(line[digits])) ++digits;
    if (digits == at || digits - at > 4) return false;
    if (line[digits] == ':' && IsDigit(line[digits + 1]) && IsDigit(line[digits + 2])) {
      return true;
    }
    // A date first, the time after it.
    std::size_t end = digits;
    while (IsDigit(line[end]) || line[end] == '-' || line[end] == '.' || line[end] == '/') ++end;
    if (line[end] != ' ' && line[end] != 'T') return false;
    at = end + 1;
  }
  return false;
}

// "$ make", "% ls", "# apt-get install", "jan@host:~$ ls", "[root@pc ~]# ls".
template <typename CharT>
bool StartsWithPrompt(const Line<CharT>& line) {
  const char32_t first = line[0];
  if ((first == '$' || first == '%' || first == '#') && (line[1] == ' ' || line.size() == 1)) {
    return true;
  }
  bool at_sign = false;
  for (std::size_t i = 0; i < line.size() && i < 64; ++i) {
    const char32_t c = line[i];
    if (c == '@') at_sign = true;
    if ((c == '$' || c == '#' || c == '%') && i > 0 &&
        (line[i + 1] == ' ' || i + 1 == line.size())) {
      const char32_t before = line[i - 1];
      return before == '~' || before == ']' || at_sign;
    }
    if (c == ' ' && !at_sign) return false;
  }
  return false;
}

// A command name and its options: "rpm -qa", "ls -la /tmp", "git log --stat".
template <typename CharT>
bool StartsWithCommand(const Line<CharT>& line) {
  std::size_t at = 0;
  for (int token = 0; token < 3; ++token) {
    const std::size_t start = at;
    if (token > 0 && line[at] == '-' &&
        (IsLower(line[at + 1]) || IsUpper(line[at + 1]) ||
         (line[at + 1] == '-' && IsLower(line[at + 2])))) {
      return true;
    }
    while (IsLower(line[at]) || IsDigit(line[at]) || line[at] == '-' || line[at] == '_' ||
           line[at] == '.' || line[at] == '/') {
      ++at;
    }
    if (at == start || line[at] != ' ' || !IsLower(line[start])) return false;
    ++at;
  }
  return false;
}

// Whether the line's first unit says it: a patch, a diff, a prompt, a
// sign-off, a drawn line, a table's or a path's edge.
template <typename CharT>
bool FirstUnitLaysOut(const Line<CharT>& line) {
  const char32_t first = line[0];
  const char32_t second = line[1];
  switch (first) {
    case '+':
    case '|':
      return true;
    case '-':
      // "- " begins a list item.
      return second != ' ';
    case '@':
      return second == '@';
    case '~':
      return IsLetter(second) || second == '~';
    case '#':
      return second == '!' || IsLetter(second) || second == '#';
    case '/':
      return second != ' ';
    case '.':
      return second == '/' || (second == '.' && line[2] == '/');
    case '[':
      return IsDigit(second) || second == ' ';
    case '=':
    case '_':
    case '*':
      // A line drawn from one character: "=====", "____", "****".
      return line.size() >= 3 && second == first && line[2] == first;
    default:
      return false;
  }
}

// Lines that are one word of a shell script or a program's block.
constexpr std::string_view kKeywordLines[] = {"done",  "fi",  "esac",   "else",
                                              "endif", "eof", "end if", "end;"};

// What the line's end says of it: code, a shell line going on, a block's
// word.
template <typename CharT>
bool EndLaysOut(const Line<CharT>& line) {
  const char32_t last = line[line.size() - 1];
  if (last == '{' || last == '}' || last == '\\') return true;
  if (last == ';') {
    // Prose ends a line in ';' too: code has brackets, an '=' or few words.
    if (line.Has('(') || line.Has('=') || line.Has('[')) return true;
    const std::size_t first_space = line.Find(' ');
    if (first_space == std::string_view::npos) return true;
    const std::size_t second_space = line.Find(' ', first_space + 1);
    return second_space == std::string_view::npos ||
           line.Find(' ', second_space + 1) == std::string_view::npos;
  }
  // A shell loop or test, a Python function.
  if (last == 'n' || last == 'o' || last == ':') {
    if (line.EndsWith("; then") || line.EndsWith("; do") || line.EndsWith("):")) return true;
  }
  if (line.size() <= 6) {
    for (const std::string_view word : kKeywordLines) {
      if (line.Is(word)) return true;
    }
  }
  return false;
}

// Units inside the line that prose never has: a tab, a table's or a
// diffstat's bar, a run of spaces (but two after a sentence, as some still
// type), "file.c:12:" or ": error: " of a compiler.
template <typename CharT>
bool InsideLaysOut(const Line<CharT>& line) {
  if (line.Has('\t') || line.Has('|')) return true;
  for (std::size_t space = line.Find(' '); space != std::string_view::npos;) {
    const std::size_t next = line.Find(' ', space + 1);
    if (next == space + 1 && space > 0) {
      const char32_t before = line[space - 1];
      if (line[space + 2] == ' ' ||
          (before != '.' && before != '!' && before != '?' && before != ':' && before != ' ')) {
        return true;
      }
    }
    space = next;
  }
  for (std::size_t colon = line.Find(':'); colon != std::string_view::npos;
       colon = line.Find(':', colon + 1)) {
    if (IsDigit(line[colon + 1])) {
      std::size_t end = colon + 1;
      while (IsDigit(line[end])) ++end;
      // Not a time of day, which has digits before its colon too.
      if (line[end] == ':' && colon > 0 && !IsBlank(line[colon - 1]) && !IsDigit(line[colon - 1])) {
        return true;
      }
    }
    if (line[colon + 1] == ' ' &&
        (line.HasAt(colon + 2, "error:") || line.HasAt(colon + 2, "warning:") ||
         line.HasAt(colon + 2, "note:"))) {
      return true;
    }
  }
  return false;
}

// One word with an '@', a '/' or the like: an address, a path, a name of a
// program's own.
template <typename CharT>
bool IsOneTechnicalWord(const Line<CharT>& line) {
  if (line.HasSpace()) return false;
  return line.Has('@') || line.Has('/') || line.Has('\\') || line.Has('=') || line.Has('_');
}

// "diff --git", "index 4f2a1c9..", "sudo make", "HTTP/1.1 200 OK".
template <typename CharT>
bool StartsWithProgramsWord(const Line<CharT>& line) {
  switch (line[0] | 0x20) {
    case 'd':
      return line.HasAt(0, "diff ");
    case 'i':
      return line.HasAt(0, "index ");
    case 's':
      return line.HasAt(0, "sudo ");
    case 'h':
      return line.HasAt(0, "http/");
    case 'f':
      return line.HasAt(0, "fatal error: ");
    default:
      return false;
  }
}

// Whether `line` ends in `words`, a whole word or words of it; or is their
// last words alone, the first ones ending the line above ("for" /
// "example").
template <typename CharT>
bool EndsInWords(const Line<CharT>& line, std::string_view words) {
  if (line.EndsWith(words)) {
    const std::size_t at = line.size() - words.size();
    return at == 0 || line[at - 1] == ' ' || line[at - 1] == '(';
  }
  for (std::size_t space = words.find(' '); space != std::string_view::npos;
       space = words.find(' ', space + 1)) {
    if (line.Is(words.substr(space + 1))) return true;
  }
  return false;
}

// "na przykład": its 'ł' is one unit or two, both past ASCII.
template <typename CharT>
bool EndsInPolishForExample(std::basic_string_view<CharT> body) {
  if (!Line<CharT>(body).EndsWith("ad")) return false;
  std::size_t end = body.size() - 2;
  const std::size_t letter_end = end;
  while (end > 0 && Ascii(body[end - 1]) == kOther) --end;
  return end < letter_end && letter_end - end <= 2 &&
         EndsInWords(Line<CharT>(body.substr(0, end)), "na przyk");
}

// "takie jak", "taki jak", "takim jak" and the other forms of "such as";
// "jak" alone after the line that ends in the first word.
template <typename CharT>
bool EndsInPolishSuchAs(const Line<CharT>& line) {
  if (line.Is("jak")) return true;
  if (!EndsInWords(line, "jak") || line.size() < 8) return false;
  const std::size_t space = line.size() - 4;
  if (line[space] != ' ') return false;
  std::size_t start = space;
  while (start > 0 && line[start - 1] != ' ') --start;
  return space - start >= 4 && line.HasAt(start, "tak");
}

// The first words of commands that take no option in their first words
// ("make clean all", "git status") and so pass for prose on their own.
constexpr std::string_view kCommandNames[] = {"apt",  "cat",       "cd",   "curl", "dnf", "git",
                                              "grep", "ls",        "make", "npm",  "pip", "rpm",
                                              "ssh",  "systemctl", "wget", "yum"};

constexpr bool IsProgramsUnit(char32_t c) {
  switch (c) {
    case '/':
    case '=':
    case '<':
    case '>':
    case '$':
    case '`':
    case '_':
    case '{':
    case '[':
    case '\\':
    case '~':
    case '*':
    case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool IsAsciiLetter(char32_t c) {
  return IsUpper(c) || IsLower(c);
}

// A word with a dot between letters that is no abbreviation ("e.g.",
// "U.S."): "packages.txt", "os.path", "config.h".
template <typename CharT>
bool DottedNameAt(const Line<CharT>& line, std::size_t dot) {
  if (dot == 0 || !(IsAsciiLetter(line[dot - 1]) || IsDigit(line[dot - 1]))) return false;
  std::size_t end = dot + 1;
  while (IsAsciiLetter(line[end]) || IsDigit(line[end])) ++end;
  if (end == dot + 1 || !IsAsciiLetter(line[dot + 1])) return false;
  return !(end == dot + 2 && line[end] == '.');
}

// "-x" or "--name" as a word of its own.
template <typename CharT>
bool OptionAt(const Line<CharT>& line, std::size_t dash) {
  if (dash > 0 && line[dash - 1] != ' ') return false;
  const char32_t next = line[dash + 1];
  return IsAsciiLetter(next) || (next == '-' && IsLower(line[dash + 2]));
}

// One word with a digit after a letter or a capital after a small letter:
// "ext4", "python3", "NetworkManager".
template <typename CharT>
bool IsProgramsOwnWord(const Line<CharT>& line) {
  if (line.HasSpace()) return false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char32_t before = line[i - 1];
    const char32_t c = line[i];
    if ((IsAsciiLetter(before) && IsDigit(c)) || (IsLower(before) && IsUpper(c))) return true;
  }
  return false;
}

constexpr bool IsPunctuation(char32_t c) {
  return c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == ':';
}

// "make clean all": a command's name first, at most four words, and no
// punctuation at the end, as a sentence that carries on would have.
template <typename CharT>
bool IsCommandOfFewWords(const Line<CharT>& line) {
  if (!IsLower(line[0]) || IsPunctuation(line[line.size() - 1])) return false;
  const std::size_t name_end = line.Find(' ');
  const std::size_t name_size = name_end == std::string_view::npos ? line.size() : name_end;
  bool known = false;
  for (const std::string_view name : kCommandNames) {
    known = known || (name.size() == name_size && line.HasAt(0, name));
  }
  if (!known) return false;
  std::size_t words = 1;
  for (std::size_t space = name_end; space != std::string_view::npos;
       space = line.Find(' ', space + 1)) {
    ++words;
  }
  return words <= 4;
}

}  // namespace

template <typename CharT>
LineLayout ReadLineLayout(std::basic_string_view<CharT> body, bool plain_inside) {
  const Line<CharT> line(body);
  if (line.size() == 0) return LineLayout::kProse;
  if (FirstUnitLaysOut(line) || EndLaysOut(line)) return LineLayout::kLaidOut;
  const char32_t first = line[0];
  // A time stamp and a field have a ':'.
  if (!plain_inside) {
    if (InsideLaysOut(line)) return LineLayout::kLaidOut;
    if ((IsDigit(first) || first == '[' || IsUpper(first)) && StartsWithTimeStamp(line)) {
      return LineLayout::kLaidOut;
    }
  }
  if ((first == '$' || first == '%' || first == '#' || first == '[' || IsLower(first)) &&
      StartsWithPrompt(line)) {
    return LineLayout::kLaidOut;
  }
  if (IsLower(first) && StartsWithCommand(line)) return LineLayout::kLaidOut;
  if (StartsWithProgramsWord(line) || IsOneTechnicalWord(line)) return LineLayout::kLaidOut;
  return plain_inside ? LineLayout::kProse : ReadField(line);
}

template <typename CharT>
bool RepeatsFirstWords(std::basic_string_view<CharT> previous, std::basic_string_view<CharT> line) {
  // The same first three words, as log lines of one kind have.
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(previous.begin(), previous.end(), line.begin(), line.end()).first -
      previous.begin());
  if (common < 12) return false;
  const bool at_word_end = (common == previous.size() || previous[common] == ' ') &&
                           (common == line.size() || line[common] == ' ');
  const std::size_t spaces = static_cast<std::size_t>(
      std::count(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(common),
                 static_cast<CharT>(' ')));
  return at_word_end ? spaces >= 2 : spaces >= 3;
}

template <typename CharT>
bool EndsInIntroduction(std::basic_string_view<CharT> body) {
  const Line<CharT> line(body);
  if (line.size() == 0) return false;
  if (line[line.size() - 1] == ':') return true;
  static constexpr std::string_view kIntroductions[] = {"like", "such as", "for example", "e.g.",
                                                        "np."};
  for (const std::string_view words : kIntroductions) {
    if (EndsInWords(line, words)) return true;
  }
  return EndsInPolishSuchAs(line) || EndsInPolishForExample(body);
}

template <typename CharT>
bool EndsInEgOrNp(std::basic_string_view<CharT> body) {
  const Line<CharT> line(body);
  return EndsInWords(line, "e.g.") || EndsInWords(line, "np.");
}

template <typename CharT>
bool StandsApartAfterIntroduction(std::basic_string_view<CharT> body) {
  const Line<CharT> line(body);
  if (line.size() == 0) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    if (IsProgramsUnit(c) || (c == '(' && line[i + 1] == ')') || (c == '-' && OptionAt(line, i)) ||
        (c == '.' && DottedNameAt(line, i))) {
      return true;
    }
  }
  if (IsPunctuation(line[line.size() - 1])) return false;
  return IsProgramsOwnWord(line) || IsCommandOfFewWords(line);
}

template <typename CharT>
bool IsNameAlone(std::basic_string_view<CharT> body) {
  const Line<CharT> line(body);
  if (line.size() == 0 || line.size() > 40) return false;
  std::size_t words = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    const bool word_start = i == 0 || line[i - 1] == ' ';
    if (word_start) {
      if (!IsUpper(c) && c != kOther) return false;
      if (++words > 2) return false;
    } else if (c == ' ') {
      if (i + 1 == line.size()) return false;
    } else if (!IsLetter(c) && !((c == '-' || c == '\'') && IsLetter(line[i + 1]))) {
      return false;
    }
  }
  return true;
}

template <typename CharT>
bool IsClosingAlone(std::basic_string_view<CharT> body) {
  if (body.size() < 2 || body.back() != ',') return false;
  body.remove_suffix(1);
  const std::size_t space = body.find(static_cast<CharT>(' '));
  if (space == body.npos) return IsNameAlone(body);
  // The second word is in lowercase as often as not.
  const Line<CharT> rest(body.substr(space + 1));
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (!IsLetter(rest[i])) return false;
  }
  return rest.size() > 0 && IsNameAlone(body.substr(0, space));
}

template LineLayout ReadLineLayout(std::basic_string_view<char>, bool);
template LineLayout ReadLineLayout(std::basic_string_view<char16_t>, bool);
template LineLayout ReadLineLayout(std::basic_string_view<wchar_t>, bool);
template bool RepeatsFirstWords(std::basic_string_view<char>, std::basic_string_view<char>);
template bool RepeatsFirstWords(std::basic_string_view<char16_t>, std::basic_string_view<char16_t>);
template bool RepeatsFirstWords(std::basic_string_view<wchar_t>, std::basic_string_view<wchar_t>);
template bool EndsInIntroduction(std::basic_string_view<char>);
template bool EndsInIntroduction(std::basic_string_view<char16_t>);
template bool EndsInIntroduction(std::basic_string_view<wchar_t>);
template bool EndsInEgOrNp(std::basic_string_view<char>);
template bool EndsInEgOrNp(std::basic_string_view<char16_t>);
template bool EndsInEgOrNp(std::basic_string_view<wchar_t>);
template bool StandsApartAfterIntroduction(std::basic_string_view<char>);
template bool StandsApartAfterIntroduction(std::basic_string_view<char16_t>);
template bool StandsApartAfterIntroduction(std::basic_string_view<wchar_t>);
template bool IsNameAlone(std::basic_string_view<char>);
template bool IsNameAlone(std::basic_string_view<char16_t>);
template bool IsNameAlone(std::basic_string_view<wchar_t>);
template bool IsClosingAlone(std::basic_string_view<char>);
template bool IsClosingAlone(std::basic_string_view<char16_t>);
template bool IsClosingAlone(std::basic_string_view<wchar_t>);

}  // namespace pryzmol::text_internal
