#include "text/wrapped_mail_generator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace pryzmol::testing_mail {
namespace {

constexpr std::string_view kWords[] = {
    "dziękuję",
    "za",
    "szybką",
    "odpowiedź",
    "przejrzałem",
    "dokumenty",
    "które",
    "przesłałeś",
    "wczoraj",
    "mam",
    "kilka",
    "uwag",
    "do",
    "harmonogramu",
    "prac",
    "na",
    "przyszły",
    "tydzień",
    "źródło",
    "żółć",
    "gęślą",
    "jaźń",
    "ósmy",
    "łąka",
    "ćma",
    "świeży",
    "zażółcić",
    "się",
    "że",
    "już",
    "termin",
    "umowy",
    "płatności",
    "wdrożeniem",
    "miesiąca",
    "pozycję",
    "we",
    "looked",
    "at",
    "the",
    "numbers",
    "again",
    "yesterday",
    "and",
    "totals",
    "for",
    "north",
    "region",
    "still",
    "differ",
    "from",
    "what",
    "finance",
    "team",
    "had",
    "sent",
    "to",
    "all",
    "of",
    "us",
    "last",
    "week",
    "so",
    "will",
    "wait",
    "their",
    "answer",
    "before",
    "close",
    "quarter",
    "a",
    "i",
    "o",
    "w",
    "z",
    "e-mail",
    "biało-czerwony",
    "–",
    "12",
    "2024",
    "x",
    "(uwaga)",
    "\"cytat\"",
    "naïve",
    "café",
    "🙂",
    "nieprzekraczalny",
    "współpracownikami",
    "internationalisation",
};

// Words that may introduce a line of its own, here within a sentence.
constexpr std::string_view kIntroducing[] = {"like",        "such as", "for example", "e.g.",
                                             "na przykład", "np.",     "takie jak"};

// Capitalised where they stand: names and the like, mid-sentence too.
constexpr std::string_view kNames[] = {"Anna",   "Marek", "Kraków", "Łódź",  "Żaneta",
                                       "Ósemka", "Tom",   "London", "Śląsk", "Ćwik"};

// The first letter in capitals; Polish letters of two bytes have theirs.
std::string Capitalised(std::string_view word) {
  static constexpr std::string_view kPolish[][2] = {{"ą", "Ą"}, {"ć", "Ć"}, {"ę", "Ę"},
                                                    {"ł", "Ł"}, {"ń", "Ń"}, {"ó", "Ó"},
                                                    {"ś", "Ś"}, {"ź", "Ź"}, {"ż", "Ż"}};
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
    std::string out(word);
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }
  for (const auto& pair : kPolish) {
    if (word.starts_with(pair[0])) return std::string(pair[1]) + std::string(word.substr(2));
  }
  return std::string(word);
}

std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1u : 0u;
  return count;
}

std::size_t Uniform(std::mt19937& random, std::size_t low, std::size_t high) {
  return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

bool Chance(std::mt19937& random, double probability) {
  return std::bernoulli_distribution(probability)(random);
}

// "such as" wraps as the two words it is.
void AppendWords(std::string_view text, std::vector<std::string>& words) {
  for (std::size_t space; (space = text.find(' ')) != std::string_view::npos;) {
    words.emplace_back(text.substr(0, space));
    text.remove_prefix(space + 1);
  }
  words.emplace_back(text);
}

// A paragraph as words: sentences of a capitalised first word, commas and a
// colon here and there, and . ! or ? at the end. Punctuation goes only on
// words of letters, so that no line can begin with "12." as a list does.
std::vector<std::string> Paragraph(std::mt19937& random, bool introducing_words) {
  std::vector<std::string> words;
  const std::size_t sentences = Uniform(random, 1, 6);
  for (std::size_t s = 0; s < sentences; ++s) {
    const std::size_t length = Uniform(random, 2, 16);
    for (std::size_t w = 0; w < length; ++w) {
      std::string word;
      if (Chance(random, 0.08)) {
        word = kNames[Uniform(random, 0, std::size(kNames) - 1)];
      } else if (introducing_words && Chance(random, 0.05)) {
        word = kIntroducing[Uniform(random, 0, std::size(kIntroducing) - 1)];
        if (w == 0) word = Capitalised(word);
      } else {
        word = kWords[Uniform(random, 0, std::size(kWords) - 1)];
        if (w == 0) word = Capitalised(word);
      }
      // "e.g." and "np." take no more punctuation.
      const bool letters =
          std::string_view("0123456789(\"–🙂").find(word[0]) == std::string_view::npos &&
          !word.ends_with('.');
      if (letters && w + 1 == length) {
        static constexpr std::string_view kEnds[] = {".", ".", ".", "!", "?"};
        word += kEnds[Uniform(random, 0, std::size(kEnds) - 1)];
      } else if (letters && w > 0 && Chance(random, 0.1)) {
        word += Chance(random, 0.8) ? "," : ":";
      } else if (!letters && w + 1 == length) {
        word = "koniec.";
      }
      AppendWords(word, words);
    }
  }
  return words;
}

// Greedy wrapping at `width` characters, as a mail program does it; in
// format=flowed each line but the last keeps the space it broke at.
std::vector<std::string> Wrapped(const std::vector<std::string>& words, std::size_t width,
                                 bool flowed) {
  std::vector<std::string> lines;
  std::string line;
  const std::size_t room = flowed ? width - 1 : width;
  for (const std::string& word : words) {
    if (!line.empty() && Characters(line) + 1 + Characters(word) > room) {
      lines.push_back(flowed ? line + " " : line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  lines.push_back(line);
  return lines;
}

// Wrapping to the least raggedness at `width` characters, as fmt and par
// do it: the breaks that make the sum of the squared room left in every line
// but the last the smallest (Knuth and Plass, without their stretching).
std::vector<std::string> Balanced(const std::vector<std::string>& words, std::size_t width,
                                  bool flowed) {
  const std::size_t room = flowed ? width - 1 : width;
  const std::size_t count = words.size();
  constexpr std::size_t kNone = ~std::size_t{0};
  // cost[i]: the least raggedness of words i onwards; next[i]: where its
  // first line ends.
  std::vector<std::size_t> cost(count + 1, kNone);
  std::vector<std::size_t> next(count + 1, count);
  cost[count] = 0;
  for (std::size_t i = count; i-- > 0;) {
    std::size_t length = 0;
    for (std::size_t j = i; j < count; ++j) {
      length += (j > i ? 1 : 0) + Characters(words[j]);
      // A word longer than the line has a line of its own.
      if (length > room && j > i) break;
      const std::size_t slack = room - std::min(room, length);
      const std::size_t line_cost = j + 1 == count ? 0 : slack * slack;
      if (cost[j + 1] != kNone && line_cost + cost[j + 1] < cost[i]) {
        cost[i] = line_cost + cost[j + 1];
        next[i] = j + 1;
      }
    }
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; i = next[i]) {
    std::string line;
    for (std::size_t j = i; j < next[i]; ++j) line += (j > i ? " " : "") + words[j];
    lines.push_back(flowed && next[i] < count ? line + " " : line);
  }
  return lines;
}

std::string QuotePrefix(std::size_t depth, std::size_t style) {
  std::string prefix;
  for (std::size_t d = 0; d < depth; ++d) {
    switch (style) {
      case 0:  // "> > "
        prefix += "> ";
        break;
      default:  // ">>" and ">> "
        prefix += ">";
        break;
    }
  }
  if (style == 2) prefix += ' ';                             // ">> "
  if (style == 3) prefix = QuotePrefix(depth - 1, 0) + ">";  // "> >", no space at the last
  return prefix;
}

// What a replying program does to a quoted line wider than its own width:
// breaks it at the last space that fits and quotes the rest on a line of
// its own, without joining that to the line after.
std::vector<std::string> WrappedAgain(const std::string& prefix, const std::string& text,
                                      std::size_t width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (Characters(prefix) + Characters(rest) > width) {
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == ' ' && Characters(prefix) + Characters(rest.substr(0, i)) <= width) cut = i;
    }
    if (cut == std::string::npos) break;
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(cut + 1);
  }
  lines.push_back(rest);
  return lines;
}

// The same done to a line of format=flowed: each piece it cut keeps the
// space it was cut at, and the rest of the line loses the space that made
// its own break soft.
std::vector<std::string> FlowedWrappedAgain(const std::string& prefix, const std::string& line,
                                            std::size_t width) {
  std::string text = line;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::vector<std::string> pieces = WrappedAgain(prefix, text, width);
  if (pieces.size() == 1) return {line};
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) pieces[i] += ' ';
  return pieces;
}

// The first three words of `line`, or fewer if it has no more.
std::vector<std::string_view> FirstThreeWords(std::string_view line) {
  std::vector<std::string_view> words;
  while (words.size() < 3 && !line.empty()) {
    const std::size_t space = line.find(' ');
    words.push_back(line.substr(0, space));
    line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
  }
  return words;
}

// Whether two neighbouring lines of prose begin as lines that joining
// rightly keeps apart do: with a name and a colon each, as header fields and
// a dialogue do ("Anna: tak" / "Marek: nie"), or with the same three words,
// as log lines do. Prose that comes out so by chance is drawn again.
bool BeginAlike(std::string_view line, std::string_view next) {
  if (BeginsWithNameAndColon(line) && BeginsWithNameAndColon(next)) return true;
  const std::vector<std::string_view> words = FirstThreeWords(line);
  return words.size() == 3 && words == FirstThreeWords(next);
}

}  // namespace

bool BeginsWithNameAndColon(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || line[0] < 'A' || line[0] > 'Z') {
    return false;
  }
  return std::ranges::all_of(line.substr(1, colon - 1), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '-' || static_cast<unsigned char>(c) >= 0x80;
  });
}

WrappedPassage MakeWrappedPassage(std::mt19937& random, const ProseChoices& choices) {
  const std::size_t width = Uniform(random, 60, 80);
  const std::size_t depth = Uniform(random, 1, 3);
  const std::size_t style = Uniform(random, 0, 3);
  // plain, again, stray space, flowed, flowed and wrapped again
  const std::size_t kind = Uniform(random, 0, 4);
  const bool flowed = kind >= 3;
  const bool again = kind == 1 || kind == 4;
  const bool balanced = Chance(random, 0.4);
  const std::size_t reply_width = width + 2 - Uniform(random, 0, 10);
  const std::string line_end = Chance(random, 0.2) ? "\r\n" : "\n";
  const std::string prefix = QuotePrefix(depth, style);
  std::string blank_prefix = prefix;
  while (!blank_prefix.empty() && blank_prefix.back() == ' ') blank_prefix.pop_back();

  WrappedPassage passage;
  passage.balanced = balanced;
  passage.flowed_wrapped_again = flowed && again;
  passage.shape = std::string(balanced ? "balanced" : "greedy") + ", width " +
                  std::to_string(width) + ", depth " + std::to_string(depth) + ", prefix \"" +
                  prefix + "\", " +
                  (flowed      ? "format=flowed"
                   : kind == 2 ? "one stray space"
                               : "plain") +
                  (again ? ", wrapped again at " + std::to_string(reply_width) : "");

  // Lines of the quoted text (without their ends) and, for each line that
  // ends a paragraph, where that paragraph ends in `joined`.
  constexpr std::size_t kWithin = std::string::npos;
  std::vector<std::string> lines;
  std::vector<std::size_t> ends_paragraph;
  const std::size_t paragraphs = Uniform(random, 1, 4);
  for (std::size_t p = 0; p < paragraphs; ++p) {
    if (p > 0) {
      lines.push_back(blank_prefix);
      ends_paragraph.push_back(kWithin);
      passage.joined += line_end + line_end;
    }
    std::vector<std::string> words;
    std::vector<std::string> paragraph_lines;
    do {
      words = Paragraph(random, choices.introducing_words);
      if (p + 1 == paragraphs && !choices.ending.empty()) AppendWords(choices.ending, words);
      paragraph_lines.clear();
      for (const std::string& line :
           balanced ? Balanced(words, width, flowed) : Wrapped(words, width, flowed)) {
        if (again) {
          std::ranges::copy(flowed ? FlowedWrappedAgain(prefix, line, reply_width)
                                   : WrappedAgain(prefix, line, reply_width),
                            std::back_inserter(paragraph_lines));
        } else {
          paragraph_lines.push_back(line);
        }
      }
    } while (std::ranges::adjacent_find(paragraph_lines, BeginAlike) != paragraph_lines.end());
    for (std::size_t w = 0; w < words.size(); ++w) passage.joined += (w ? " " : "") + words[w];
    for (const std::string& line : paragraph_lines) {
      lines.push_back(prefix + line);
      ends_paragraph.push_back(kWithin);
    }
    ends_paragraph.back() = passage.joined.size();
  }
  passage.joined += line_end;

  if (kind == 2) {
    std::size_t stray = Uniform(random, 0, lines.size() - 1);
    while (lines[stray] == blank_prefix) stray = (stray + 1) % lines.size();
    lines[stray] += ' ';
    // The trailing space of a line alone in its paragraph stays, before its
    // line end; a line joined to others never ends in a space.
    const bool alone = stray == 0 || lines[stray - 1] == blank_prefix;
    if (alone && ends_paragraph[stray] != kWithin) {
      passage.joined.insert(ends_paragraph[stray], " ");
    }
  }
  for (const std::string& line : lines) passage.quoted += line + line_end;
  return passage;
}

std::string MakeProseParagraph(std::mt19937& random) {
  std::string paragraph;
  for (const std::string& word : Paragraph(random, /*introducing_words=*/false))
    paragraph += (paragraph.empty() ? "" : " ") + word;
  return paragraph;
}

}  // namespace pryzmol::testing_mail
