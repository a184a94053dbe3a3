// Joining against mail that is not all prose: what a person or a program
// laid out line by line keeps every line, and the prose around it still
// joins.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "text/cleaned_in_pieces.h"
#include "text/laid_out_mail_generator.h"
#include "text/quoted_text_cleaner.h"
#include "text/utf16_for_tests.h"

namespace pryzmol {
namespace {

using testing_mail::Utf16;

// Compares the cleaner's output with an expected text along two routes: passages generated from a
// seeded engine, and a fixed table of short replies. On both routes the same input goes through
// whole and cut into pieces, as 8-bit text and as UTF-16, and must give one result, since where a
// piece ends may not show in the output. The random route draws passages and piece sizes from one
// engine, so the order of its calls is part of what makes a run repeatable. The table route runs
// under kJoin alone, the random one under both option sets.
constexpr CleaningOptions kJoin{.join_paragraphs = true};
// Under this set a '>' past a line's leading run stays, while kJoin removes it there too.
constexpr CleaningOptions kBoth{.join_paragraphs = true, .markers_at_line_start_only = true};

// The text fed in pieces of random sizes up to `largest`.
template <typename CharT>
std::basic_string<CharT> InRandomPieces(std::basic_string_view<CharT> text, CleaningOptions options,
                                        std::mt19937& random, std::size_t largest) {
  // The range includes both ends and starts at 1, so that each piece moves the text forward.
  std::uniform_int_distribution<std::size_t> sizes(1, largest);
  // A fresh size is drawn at each call, from the caller's engine: the draws made here also decide
  // what the next passage looks like.
  return testing_mail::CleanedInPieces(text, options, [&] { return sizes(random); });
}

// Each passage is checked eight times against one expected text: two option sets, two unit widths,
// whole and in pieces.
TEST(LaidOutPassages, LaidOutLinesKeepTheirLinesAndProseStillJoins) {
  // A fixed seed repeats the run, though only with the same standard library, since the standard
  // leaves the algorithm of its distributions open. Adding or removing a draw changes every
  // passage after it.
  std::mt19937 random(20261217);
  std::size_t laid_out_lines = 0;
  for (int i = 0; i < 3000; ++i) {
    const testing_mail::LaidOutPassage passage = testing_mail::MakeLaidOutPassage(random);
    // The trace adds the recipe and the quoted text to a failure's message, so a passage can be
    // moved to the table without replaying the draws before it.
    SCOPED_TRACE(passage.shape + passage.quoted);
    laid_out_lines += passage.laid_out_lines;
    // One expected text serves both sets only while no passage holds a '>' past its leading
    // markers: "rpm -qa >packages.txt" would lose the '>' under kJoin and keep it under kBoth.
    for (const CleaningOptions options : {kJoin, kBoth}) {
      ASSERT_EQ(CleanQuotedText(passage.quoted, options), passage.expected);
      // Pieces of 1 to 40 bytes may end inside a two-byte letter or a run of markers. The view is
      // spelled out because the template cannot deduce CharT from a std::string.
      ASSERT_EQ(InRandomPieces(std::string_view(passage.quoted), options, random, 40),
                passage.expected);
      const std::u16string quoted = Utf16(passage.quoted);
      // UTF-16 takes other paths than bytes do: the unit-by-unit scanner and strip loop in place
      // of the 64-byte blocks and the chosen kernel.
      ASSERT_EQ(CleanQuotedText(quoted, options), Utf16(passage.expected));
      ASSERT_EQ(InRandomPieces(std::u16string_view(quoted), options, random, 40),
                Utf16(passage.expected));
    }
  }
  // Goes to the test report, to show how much laid-out text the run covered; no minimum is
  // checked.
  RecordProperty("laid_out_lines", static_cast<int>(laid_out_lines));
}

struct Case {
  std::string_view name;
  std::string_view input;
  // Compared exactly, line ends included: a CRLF in the input must come back as CRLF.
  std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the name instead of the whole struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Shapes that replies take, written for these tests.
const Case kCases[] = {
    {"OutlookHeaderBlock",
     "> Zgadzam się, przesuńmy termin o tydzień, żeby zdążyć z testami na\n"
     "> serwerze.\n"
     ">\n"
     "> From: Jan Kowalski [mailto:jan.kowalski@example.com]\n"
     "> Sent: Wednesday, March 4, 2026 10:15 AM\n"
     "> To: Anna Nowak\n"
     "> Cc: Marek Wiśniewski; Ewa Zielińska; zespol-wdrozen@example.com\n"
     "> Subject: RE: termin wdrożenia\n",
     "Zgadzam się, przesuńmy termin o tydzień, żeby zdążyć z testami na serwerze.\n"
     "\n"
     "From: Jan Kowalski [mailto:jan.kowalski@example.com]\n"
     "Sent: Wednesday, March 4, 2026 10:15 AM\n"
     "To: Anna Nowak\n"
     "Cc: Marek Wiśniewski; Ewa Zielińska; zespol-wdrozen@example.com\n"
     "Subject: RE: termin wdrożenia\n"},
    {"PolishOutlookHeaderBlock",
     "Od: Anna Nowak\r\nWysłano: środa, 4 marca 2026 10:15\r\nDo: Jan Kowalski\r\n"
     "DW: Ewa Zielińska\r\nTemat: Odp: umowa\r\n",
     "Od: Anna Nowak\r\nWysłano: środa, 4 marca 2026 10:15\r\nDo: Jan Kowalski\r\n"
     "DW: Ewa Zielińska\r\nTemat: Odp: umowa\r\n"},
    {"ListFooter",
     "> > Thanks, that fixed it on my machine as well, the build is green again.\n"
     "> > _______________________________________________\n"
     "> > Builders mailing list\n"
     "> > builders@lists.example.net\n",
     "Thanks, that fixed it on my machine as well, the build is green again.\n"
     "_______________________________________________\n"
     "Builders mailing list\n"
     "builders@lists.example.net\n"},
    {"CompilerLines",
     "> I get these two lines when I build the branch with the new compiler\n"
     "> warning: implicit declaration of function 'read_config'\n"
     "> error: 'limit' was not declared in this scope\n"
     "> and nothing else, so it must be the header.\n",
     "I get these two lines when I build the branch with the new compiler\n"
     "warning: implicit declaration of function 'read_config'\n"
     "error: 'limit' was not declared in this scope\n"
     "and nothing else, so it must be the header.\n"},
    {"RepeatedLogLines",
     "> Worker 3 failed: exception occurred: timeout while reading queue\n"
     "> Worker 3 failed: exception occurred: timeout while reading queue\n"
     "> Worker 3 failed: exception occurred: timeout while reading queue\n",
     "Worker 3 failed: exception occurred: timeout while reading queue\n"
     "Worker 3 failed: exception occurred: timeout while reading queue\n"
     "Worker 3 failed: exception occurred: timeout while reading queue\n"},
    {"Patch",
     ">> Signed-off-by: Jan Kowalski\n"
     ">> ---\n"
     ">> diff --git a/net/core.c b/net/core.c\n"
     ">> index 123e361..810fd68 100644\n"
     ">> -\tBUG_ON(!dev);\n"
     ">> +\tif (!dev) {\n"
     ">> +\t\treturn -ENODEV;\n",
     "Signed-off-by: Jan Kowalski\n"
     "---\n"
     "diff --git a/net/core.c b/net/core.c\n"
     "index 123e361..810fd68 100644\n"
     "-\tBUG_ON(!dev);\n"
     "+\tif (!dev) {\n"
     "+\t\treturn -ENODEV;\n"},
    {"ShellSession",
     "> jan@laptop:~$ lsblk -o NAME,SIZE\n"
     "> NAME    SIZE\n"
     "> sda   476.9G\n"
     "> jan@laptop:~$ sudo mount /dev/sda3 /mnt\n"
     "> mount: /mnt: wrong fs type, bad option, bad superblock on /dev/sda3.\n",
     "jan@laptop:~$ lsblk -o NAME,SIZE\n"
     "NAME    SIZE\n"
     "sda   476.9G\n"
     "jan@laptop:~$ sudo mount /dev/sda3 /mnt\n"
     "mount: /mnt: wrong fs type, bad option, bad superblock on /dev/sda3.\n"},
    {"HttpHeaders",
     "> HTTP/1.1 200 OK\n"
     "> Date: Thu, 17 Dec 2026 13:27:17 GMT\n"
     "> Accept-Ranges: bytes\n"
     "> Content-Length: 5120\n",
     "HTTP/1.1 200 OK\n"
     "Date: Thu, 17 Dec 2026 13:27:17 GMT\n"
     "Accept-Ranges: bytes\n"
     "Content-Length: 5120\n"},
    {"CommandAfterTheSentenceThatIntroducesIt",
     "> To see which packages you have, run the package manager once. Something like\n"
     "> rpm -qa >packages.txt\n"
     "> and send us the file.\n",
     "To see which packages you have, run the package manager once. Something like\n"
     "rpm -qa packages.txt\n"
     "and send us the file.\n"},
    {"DashesSeparator",
     "> Koniec mojej części raportu, dalej pisze Ewa, która zna liczby lepiej.\n"
     "> ----------\n"
     "> Dane za listopad są już kompletne i zgadzają się z fakturami dostawców.\n",
     "Koniec mojej części raportu, dalej pisze Ewa, która zna liczby lepiej.\n"
     "----------\n"
     "Dane za listopad są już kompletne i zgadzają się z fakturami dostawców.\n"},
    {"TildeSignOff",
     "> Let me know if the new build still crashes on your machine after the\n"
     "> update, then I will look at the logs tomorrow.\n"
     "> ~Kyle\n",
     "Let me know if the new build still crashes on your machine after the update, then I "
     "will look at the logs tomorrow.\n"
     "~Kyle\n"},
    {"TableTypedWithSpaces",
     "> Pozycja        Kwota\n"
     "> czynsz         1200 zł\n"
     "> media           300 zł\n"
     "> razem          1500 zł\n",
     "Pozycja        Kwota\n"
     "czynsz         1200 zł\n"
     "media           300 zł\n"
     "razem          1500 zł\n"},
    {"CodeBetweenProse",
     "Zmieniłem pętlę tak, żeby nie czytała poza końcem tablicy, teraz wygląda\n"
     "tak:\n"
     "for (size_t i = 0; i < n; ++i) {\n"
     "  total += values[i];\n"
     "}\n"
     "i testy przechodzą na obu maszynach, także na tej starszej z Debianem.\n",
     "Zmieniłem pętlę tak, żeby nie czytała poza końcem tablicy, teraz wygląda tak:\n"
     "for (size_t i = 0; i < n; ++i) {\n"
     "  total += values[i];\n"
     "}\n"
     "i testy przechodzą na obu maszynach, także na tej starszej z Debianem.\n"},
};

class LaidOutTable : public testing::TestWithParam<Case> {};

TEST_P(LaidOutTable, KeepsItsLines) {
  EXPECT_EQ(CleanQuotedText(GetParam().input, kJoin), GetParam().expected);
  EXPECT_EQ(CleanQuotedText(Utf16(GetParam().input), kJoin), Utf16(GetParam().expected));
  const std::string_view input = GetParam().input;
  // Size 1 splits every CRLF and every two-byte letter. Size 3 cuts "Od: Anna Nowak\r\n" after the
  // CR at offset 14, so the LF at 15 opens the next piece and the cleaner must still see one line
  // end.
  for (const std::size_t size : {1u, 3u, 7u}) {
    // A new cleaner for each size, so that no held line or paragraph carries over.
    QuotedTextCleaner<char> cleaner(kJoin);
    std::string out;
    // The last step may be short: substr clamps the length, and `at` stays below the size, so it
    // cannot throw.
    for (std::size_t at = 0; at < input.size(); at += size)
      cleaner.Clean(input.substr(at, size), out);
    // A paragraph is held until what follows shows that it ended; without this call the last one
    // would be missing from `out`.
    cleaner.Finish(out);
    // EXPECT lets the remaining sizes run after a failure, and the message tells which size it
    // was.
    EXPECT_EQ(out, GetParam().expected) << "pieces of " << size;
  }
}

// The cases run under names such as QuotedTextCleaner/LaidOutTable.KeepsItsLines/Patch, which a
// test filter can pick out.
INSTANTIATE_TEST_SUITE_P(QuotedTextCleaner, LaidOutTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& c) {
                           // GoogleTest wants a std::string, to which a string_view does not
                           // convert by itself. Names must be unique and hold only ASCII letters,
                           // digits and underscores.
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace pryzmol
