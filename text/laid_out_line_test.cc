/*
 * Pins down how single lines and pairs of neighbouring lines of mail are told from prose, mostly
 * through tables of real-looking text. The two tables pair a text with its expected answer, and a
 * parameterized fixture runs each row through the narrow and the UTF-16 reading, so a disagreement
 * between unit widths fails the same row. Plain tests cover the rest: the shortcuts the cleaner
 * takes before a full reading, units past ASCII, and names and closings that stand alone. The
 * tests share nothing but constant tables and can run in any order.
 */
#include "text/laid_out_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "text/utf16_for_tests.h"

namespace pryzmol::text_internal {
namespace {

using testing_mail::Utf16;

// One row: a line in UTF-8, from which the wider encodings are made at run time, and the layout
// expected of it in all of them. The view owns nothing, so a row has to point at text that
// outlives the tests, as a string literal does.
struct LineCase {
  std::string_view line;
  LineLayout expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing parameter would be shown as raw bytes instead of the line.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

// Short names that keep a table row on one line; the tests of neighbouring lines pass them as
// layouts too.
constexpr LineLayout kProse = LineLayout::kProse;
constexpr LineLayout kFieldLike = LineLayout::kFieldLike;
constexpr LineLayout kField = LineLayout::kField;
constexpr LineLayout kLaidOut = LineLayout::kLaidOut;

// Many rows matter as pairs that differ in one trait: "Temat:" is a field with no value while
// "London:" is prose, and "Dec 17" is a log line only when a time follows it. When a rule changes,
// add both the line it should catch and the nearest prose it must leave alone. A row without a
// tab, '|', ':' or double space is also checked by the shorter reading and the glance.
const LineCase kLines[] = {
    // Header fields of several mail programs, English and Polish.
    {"From: Jan Kowalski [mailto:jan.kowalski@example.com]", kField},
    {"Sent: Wednesday, March 4, 2026 10:15 AM", kField},
    {"To: Anna Nowak; Marek Wiśniewski", kField},
    {"Cc: zespol@example.com", kField},
    {"Subject: RE: harmonogram", kField},
    {"Date: Thu, 17 Dec 2026 13:27:17 GMT", kField},
    {"Od: Jan Kowalski", kField},
    {"DW: Anna Nowak", kField},
    {"Temat: Odp: umowa", kField},
    {"Temat:", kField},
    {"London:", kProse},
    {"Wysłano: środa, 4 marca 2026 10:15", kFieldLike},
    {"Server: nginx", kFieldLike},
    {"Accept-Ranges: bytes", kField},
    {"Signed-off-by: Jan Kowalski <jan@example.com>", kField},
    // A compiler's and a log's lines keep theirs, but name no header field.
    {"error: 'x' was not declared in this scope", kLaidOut},
    {"WARNING: an exception occurred: java.net.SocketTimeoutException", kLaidOut},
    // Patches and diffs.
    {"diff --git a/src/main.c b/src/main.c", kLaidOut},
    {"index 4f2a1c9..8e0b7d3 100644", kLaidOut},
    {"--- a/src/main.c", kLaidOut},
    {"+++ b/src/main.c", kLaidOut},
    {"@@ -12,7 +12,8 @@ int main(void)", kLaidOut},
    {"-\tcount = 0", kLaidOut},
    {"+\tif (count > limit) {", kLaidOut},
    {"---", kLaidOut},
    // Prompts and commands.
    {"$ make install", kLaidOut},
    {"% ls", kLaidOut},
    {"# apt-get install mutt", kLaidOut},
    {"jan@laptop:~$ uname -r", kLaidOut},
    {"root@serwer:/etc# ls", kLaidOut},
    {"[jan@laptop ~]$ ls", kLaidOut},
    {"rpm -qa packages.txt", kLaidOut},
    {"git log --oneline", kLaidOut},
    {"sudo systemctl restart postfix", kLaidOut},
    {"./configure --prefix=/usr", kLaidOut},
    // Code.
    {"int main(void) {", kLaidOut},
    {"}", kLaidOut},
    {"return 0;", kLaidOut},
    {"printf(\"%d\\n\", count);", kLaidOut},
    {"for f in *.txt; do", kLaidOut},
    {"done", kLaidOut},
    {"#include <stdio.h>", kLaidOut},
    {"def main():\treturn 0", kLaidOut},
    {"def main(args):", kLaidOut},
    // Compiler and log lines.
    {"main.c:12:5: warning: implicit declaration of function 'foo'", kLaidOut},
    {"In file main.c: error: expected ';' before '}' token", kLaidOut},
    {"13:27:17 connection refused", kLaidOut},
    {"2026-12-17 13:27:17 INFO started", kLaidOut},
    {"[  12.345678] usb 1-1: new device", kLaidOut},
    {"Dec 17 09:12:01 serwer postfix/smtpd[1234]: connect from unknown", kLaidOut},
    {"Dec 17 is the day we close the quarter", kProse},
    // Drawn lines, tables, footers, sign-offs.
    {"-----Original Message-----", kLaidOut},
    {"____________________________________", kLaidOut},
    {"====", kLaidOut},
    {"****", kLaidOut},
    {"Pozycja        Kwota", kLaidOut},
    {"| a | b |", kLaidOut},
    {"drivers/net/foo.c | 4 ++--", kLaidOut},
    {"lista@lists.example.org", kLaidOut},
    {"~Kyle", kLaidOut},
    {"-- Kyle", kLaidOut},
    // Prose, which must stay prose.
    {"We looked at the numbers again yesterday and the totals for the", kProse},
    {"Anna: tak, zdążymy z wdrożeniem do końca miesiąca, ale potrzebujemy", kFieldLike},
    {"pozycję: dokumenty, które przesłałeś wczoraj, i mam kilka uwag", kProse},
    {"Proszę o sprawdzenie zapisów; termin mija w piątek, a potem", kProse},
    {"a list of things; the first one of them", kProse},
    {"termin mija w piątek, a potem dopiero;", kProse},
    {"End of a sentence.  The next one, as typists once wrote it.", kProse},
    {"- a list item", kProse},
    {"12 osób przyjdzie na spotkanie, a 2024 to rok wdrożenia.", kProse},
    {"make sure the totals add up before we close the quarter", kProse},
    {"we close the quarter on Friday, as every year", kProse},
    {"this -- and only this -- goes into the report", kProse},
    {"Dziś piszę krótko, bo mam mało czasu na więcej", kProse},
    {"Żadna z tych liczb nie zgadza się z fakturą", kProse},
    // Near prose, but a program's word or a command's option.
    {"Diff of the two versions follows below", kLaidOut},
    {"INDEX of the files that changed", kLaidOut},
    {"ls -la shows the hidden files too", kLaidOut},
    {"make all -j2 and wait for it to finish", kLaidOut},
    {"e-mail od Anny przyszedł wczoraj", kProse},
    {"(uwaga) \"cytat\" – naïve café 🙂", kProse},
    {"x", kProse},
    {"", kProse},
};

class LineTable : public testing::TestWithParam<LineCase> {};

TEST_P(LineTable, Utf8) {
  EXPECT_EQ(ReadLineLayout(GetParam().line), GetParam().expected);
}

// The wide string is built unit by unit from UTF-16, so an emoji stays two surrogates even where
// wchar_t has 32 bits. That does not change the answer, since every unit past ASCII counts as a
// letter.
TEST_P(LineTable, Utf16AndWideGiveTheSame) {
  const std::u16string line = Utf16(GetParam().line);
  EXPECT_EQ(ReadLineLayout(std::u16string_view(line)), GetParam().expected);
  const std::wstring wide(line.begin(), line.end());
  EXPECT_EQ(ReadLineLayout(std::wstring_view(wide)), GetParam().expected);
}

// The cleaner tells which lines hold no tab, '|', ':' or two spaces in a
// row; for them the shorter reading must give the same answer.
TEST(LaidOutLine, PlainInsideGivesTheSame) {
  for (const auto& row : kLines) {
    const std::string_view line = row.line;
    // This is the precondition of plain_inside; passing true for a line that breaks it would test
    // a promise the caller never makes. "Temat:" is skipped for its colon, while "---" and "return
    // 0;" go on.
    if (line.find_first_of("\t|:") != std::string_view::npos ||
        line.find("  ") != std::string_view::npos) {
      continue;
    }
    EXPECT_EQ(ReadLineLayout(line, /*plain_inside=*/true), row.expected) << line;
    // The glance the cleaner takes first never calls a laid-out line prose.
    if (IsProseAtAGlance(line)) {
      EXPECT_EQ(row.expected, kProse) << line;
    }
    // UTF-16 takes another path through the glance, without the search 8 bytes at a time. The
    // converted text is a temporary that lives until the condition has been evaluated, so the view
    // must not be kept for the body.
    if (IsProseAtAGlance(std::u16string_view(Utf16(line)))) {
      EXPECT_EQ(row.expected, kProse) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LaidOutLine, LineTable, testing::ValuesIn(kLines));

// Units past the ASCII range never pass for the ASCII characters they end in.
TEST(LaidOutLine, WideUnitsAreNotTheirLowBytes) {
  // Both U+017B and the last unit, 0x100 + 0x7B = 0x17B, have '{' as their low byte. A reader that
  // narrowed units to a byte would see a line ending in '{' and call it code.
  const std::u16string line = {u'A', u'\u017B', u' ', u'b', u'\u0100' + u'{'};
  EXPECT_EQ(ReadLineLayout(std::u16string_view(line)), kProse);
  // 0x1F600 is a multiple of 256, so the last unit is 0x1F63B, with ';' (0x3B) as its low byte.
  // Where wchar_t has 16 bits the cast leaves 0xF63B, which is still past ASCII and ends in the
  // same byte.
  const std::wstring wide = {L'x', L' ', static_cast<wchar_t>(0x1F600 - 0x1F600 % 256 + ';')};
  EXPECT_EQ(ReadLineLayout(std::wstring_view(wide)), kProse);
}

// A capital's first word of any length, short or past the bytes looked at
// first, makes the line prose with the words after it and none alone.
TEST(LaidOutLine, CapitalFirstWordOfAnyLengthAtAGlance) {
  // "Ż" and "ó" take two bytes and "w" one, so the space moves through and past the 16 bytes
  // searched first: ten letters put it at byte 15, eleven at byte 17, where only the plain find
  // can see it.
  for (std::size_t letters = 1; letters <= 24; ++letters) {
    std::string word = "Ż";
    for (std::size_t i = 1; i < letters; ++i) word += i % 2 == 0 ? "ó" : "w";
    // Both endings finish in 'a', which is not among the last letters the glance turns away, so
    // the space alone decides once the line is longer than six units.
    const std::string prose = word + " ma kota";
    EXPECT_TRUE(IsProseAtAGlance(std::string_view(prose))) << prose;
    EXPECT_TRUE(IsProseAtAGlance(std::u16string_view(Utf16(prose)))) << prose;
    const std::string alone = word + "ka";
    EXPECT_FALSE(IsProseAtAGlance(std::string_view(alone))) << alone;
    EXPECT_FALSE(IsProseAtAGlance(std::u16string_view(Utf16(alone)))) << alone;
  }
}

TEST(LaidOutLine, TwoFieldsTogetherAreHeaders) {
  using V = std::string_view;
  // The first letters differ, so the repeated-words check cannot answer here and the result rests
  // on the two layouts. One sure field beside a likely one is enough, and so are two likely ones.
  EXPECT_TRUE(LaidOutTogether(V("Od: Jan"), kField, V("Wysłano: środa"), kFieldLike));
  EXPECT_TRUE(LaidOutTogether(V("Server: nginx"), kFieldLike, V("Connection: close"), kFieldLike));
  EXPECT_FALSE(LaidOutTogether(V("Anna: tak, zdążymy"), kFieldLike, V("i to wszystko"), kProse));
}

TEST(LaidOutLine, RepeatedFirstWordsAreLogLines) {
  using V = std::string_view;
  // Both layouts are passed as prose, so only the repeated words can make these true.
  EXPECT_TRUE(LaidOutTogether(V("java.io exception occurred: timeout"), kProse,
                              V("java.io exception occurred: refused"), kProse));
  EXPECT_TRUE(LaidOutTogether(V("Job 12 finished with status 0"), kProse,
                              V("Job 12 finished with status 1"), kProse));
  // Short words in common are chance, as prose has them.
  EXPECT_FALSE(LaidOutTogether(V("i mam kilka uwag"), kProse, V("i mam czas"), kProse));
  // An empty previous line must be turned away before its first unit is compared.
  EXPECT_FALSE(LaidOutTogether(V(""), kProse, V("i mam czas"), kProse));
}

struct IntroducedCase {
  std::string_view previous;
  std::string_view line;
  bool apart;
};

void PrintTo(const IntroducedCase& c, std::ostream* os) {
  *os << '"' << c.previous << "\" / \"" << c.line << '"';
}

// The last two rows fail at different steps. "unlike" ends in "ke" and passes the inline look at
// the last two units, so EndsInIntroduction has to refuse it; "totals" ends in "ls" and is turned
// away without that call. "Try this:" appears with both answers, so there the second line decides.
const IntroducedCase kIntroduced[] = {
    // What a program reads, after the words that introduce it.
    {"run the package manager once. Something like", "rpm -qa >packages.txt", true},
    {"Try this:", "make clean all", true},
    {"Wpisz np.", "git status", true},
    {"Sprawdź na przykład", "systemctl status cups", true},
    {"w katalogu takim jak", "~/Dokumenty/faktury", true},
    {"Use a function such as", "os.path.join(base, name)", true},
    {"Put it in a file, e.g.", "config.yaml", true},
    {"then run it, for example", "python3 manage.py migrate", true},
    {"Format the partition with a file system like", "ext4", true},
    {"Change the line to:", "timeout = read_timeout(config)", true},
    {"Something like", "ls -la --color", true},
    // The introduction split over two lines.
    {"example", "./configure --prefix=/usr", true},
    {"as", "os.path.join(base, name)", true},
    // Prose that carries the sentence on.
    {"keep the old schedule, something like", "the one we had last year, but with one more", false},
    {"Some jobs fail now and then, e.g.", "when the server restarts during the night", false},
    {"The plan has two parts:", "first we move the data, then we switch", false},
    {"other cities such as", "Kraków and Łódź.", false},
    {"for the holidays, like", "e.g. the ones we had in spring", false},
    {"Try this:", "make sure it still builds.", false},
    {"tools like", "naïve café 🙂 and the rest", false},
    {"in the (uwaga) part, for example", "(uwaga) and \"cytat\" – both", false},
    // Words that only end like an introduction.
    {"the new one is unlike", "rpm -qa packages.txt", false},
    {"we sent the totals", "cat /etc/os-release", false},
};

class IntroducedTable : public testing::TestWithParam<IntroducedCase> {};

TEST_P(IntroducedTable, StandsApartOrCarriesOn) {
  using V = std::string_view;
  // The order of arguments matters: the introducing line comes first.
  EXPECT_EQ(IntroducedApart(V(GetParam().previous), V(GetParam().line)), GetParam().apart);
  const std::u16string previous = Utf16(GetParam().previous);
  const std::u16string line = Utf16(GetParam().line);
  EXPECT_EQ(IntroducedApart(std::u16string_view(previous), std::u16string_view(line)),
            GetParam().apart);
}

INSTANTIATE_TEST_SUITE_P(LaidOutLine, IntroducedTable, testing::ValuesIn(kIntroduced));

TEST(LaidOutLine, EgAndNpEndNoSentence) {
  using V = std::string_view;
  EXPECT_TRUE(EndsInIntroducingAbbreviation(V("some jobs fail, e.g.")));
  EXPECT_TRUE(EndsInIntroducingAbbreviation(V("Wpisz np.")));
  // A bracket right before "np." still leaves it a word of its own, while in "sunnp." below the
  // same letters are the end of a longer word. Both pass the inline check for 'p' and a stop, so
  // EndsInEgOrNp tells them apart.
  EXPECT_TRUE(EndsInIntroducingAbbreviation(std::u16string_view(u"(np.")));
  EXPECT_FALSE(EndsInIntroducingAbbreviation(V("we close the quarter.")));
  EXPECT_FALSE(EndsInIntroducingAbbreviation(V("it is sunnp.")));
}

TEST(LaidOutLine, NameAlone) {
  for (const std::string_view name : {"Kyle", "Anna Nowak", "Thanks", "Łukasz", "Żaneta Ósemka",
                                      "Anna Nowak-Kowalska", "Tom O'Brien"}) {
    EXPECT_TRUE(IsNameAlone(name)) << name;
    EXPECT_TRUE(IsNameAlone(std::u16string_view(Utf16(name)))) << name;
  }
  // Near misses, among them end punctuation, a third word, a small first letter, digits, a doubled
  // or trailing space and a hyphen with nothing after it. The hyphen and the apostrophe inside the
  // names above are accepted.
  for (const std::string_view line :
       {"Cheers,", "Kyle.", "Jan Maria Rokita", "kyle", "R2D2", "Anna  Nowak", "Anna ",
        "Tom Baker wrote:", "", "~Kyle", "Anna-"}) {
    EXPECT_FALSE(IsNameAlone(line)) << line;
    EXPECT_FALSE(IsNameAlone(std::u16string_view(Utf16(line)))) << line;
  }
}

TEST(LaidOutLine, ClosingAlone) {
  for (const std::string_view closing :
       {"Cheers,", "Pozdrawiam,", "Best regards,", "Z poważaniem,", "Dzięki,"}) {
    EXPECT_TRUE(IsClosingAlone(closing)) << closing;
    EXPECT_TRUE(IsClosingAlone(std::u16string_view(Utf16(closing)))) << closing;
  }
  // A closing needs its comma at the end and nowhere else, a capital, and no more than two words,
  // so a lone comma or a field such as "Do: Jan," does not count.
  for (const std::string_view line : {"Cheers", "cheers,", "Thanks!", "Best regards to all,",
                                      "Anna, Tom,", ",", "Best  regards,", "Do: Jan,"}) {
    EXPECT_FALSE(IsClosingAlone(line)) << line;
    EXPECT_FALSE(IsClosingAlone(std::u16string_view(Utf16(line)))) << line;
  }
}

}  // namespace
}  // namespace pryzmol::text_internal
