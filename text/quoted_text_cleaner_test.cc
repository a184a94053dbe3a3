/*
 * Checks how quoted mail text is cleaned, both by one call over a whole string and by a cleaner
 * object that takes the text in pieces. A table of passages with hand-written results drives the
 * first half: its rows go through the one-call form in UTF-8 and UTF-16, and through the object in
 * several piece sizes. The second half has no written results and compares two ways of doing the
 * same work. The object is used in one order throughout: build it with its options, call Clean for
 * the pieces, call Finish once, and only then look at the string both calls write to.
 */
#include "text/quoted_text_cleaner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "text/strip_quote_marks.h"
#include "text/utf16_for_tests.h"

namespace pryzmol {
namespace {

using testing_mail::Utf16;

// The other option keeps its default, so with joining alone a marker goes wherever it stands, not
// just at the start of a line. The last row of the table pins this down: "> x > 0" and "> a->b"
// come out as "x 0 a-b", where the comparison and the arrow have lost their marks.
constexpr CleaningOptions kJoin{.join_paragraphs = true};
// Line ends stay as they came, and only the run of markers that opens a line is taken off. In ">>
// > c > d" that run is ">> > ", so "c > d" is left with its inner mark.
constexpr CleaningOptions kAtLineStart{.markers_at_line_start_only = true};
// Shows that the two options do not disturb each other: "> x > 0, więc" and "> a -> b" become the
// one line "x > 0, więc a -> b", joined and with the inner marks kept. The character \3 still goes
// from inside a line here, as the row CodeThreeGoesEverywhere expects.
constexpr CleaningOptions kBoth{.join_paragraphs = true, .markers_at_line_start_only = true};

// One row of the table. Rows are filled by position, so the order of the fields is part of the
// table's format: the name and the two texts have the same type, and swapping them would still
// compile. The views point at string literals, which live as long as the program, so copies of a
// row stay valid. A view made from a literal ends at its first NUL, so a row can't hold a text
// with a NUL inside.
struct Case {
  // Ends up in the name of the generated tests, so GoogleTest needs it to be unique in the table,
  // not empty, and made of ASCII letters and digits. A duplicate or a space stops the test program
  // when the tests are registered, before any of them runs.
  std::string_view name;
  // Has to be read together with the expected text, since the same input gives different results:
  // "x > 0" comes out as "x 0" under kJoin and as "x > 0" under kBoth.
  CleaningOptions options;
  // The exact bytes of the passage, in UTF-8, with its line ends written out. Spaces before a line
  // end matter: "-- " opens a signature, and a space at the end of a quoted line can mark a soft
  // break. Neighbouring literals are glued together, so a forgotten \n merges two lines without a
  // warning.
  std::string_view input;
  // Compared byte for byte, line ends included. Only the \n and \r\n in it are line breaks; where
  // a long literal is split in the source has no meaning. An input without a final line end
  // expects none either: "> jeden\n> dwa" gives "jeden dwa", with nothing added after it.
  std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. Without it a failing test would print the row as raw bytes of the struct; the name is
// enough to find the passage, and the failed comparison shows the texts.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Passages as people copy them out of mail, and what they paste as.
const Case kPassages[] = {
    {"PolishQuotedOnce", kJoin,
     "> Cześć Marku,\n"
     ">\n"
     "> dziękuję za szybką odpowiedź. Przejrzałem dokumenty, które przesłałeś\n"
     "> wczoraj, i mam kilka uwag do harmonogramu prac na przyszły tydzień.\n"
     ">\n"
     "> Pozdrawiam,\n"
     "> Janek\n",
     "Cześć Marku,\n"
     "\n"
     "dziękuję za szybką odpowiedź. Przejrzałem dokumenty, które przesłałeś wczoraj, i mam "
     "kilka uwag do harmonogramu prac na przyszły tydzień.\n"
     "\n"
     "Pozdrawiam,\n"
     "Janek\n"},
    {"PolishQuotedTwiceWithSignature", kJoin,
     "Jan Kowalski napisał:\n"
     "> Tak, termin jest realny, ale potrzebujemy jeszcze jednej osoby do\n"
     "> testów.\n"
     ">\n"
     "> Anna Nowak napisała:\n"
     ">> Czy zdążymy z wdrożeniem do końca miesiąca? Klient pyta o to już\n"
     ">> drugi raz w tym tygodniu.\n"
     ">>\n"
     ">> -- \n"
     ">> Anna Nowak\n"
     ">> Dział Wdrożeń\n",
     "Jan Kowalski napisał:\n"
     "Tak, termin jest realny, ale potrzebujemy jeszcze jednej osoby do testów.\n"
     "\n"
     "Anna Nowak napisała:\n"
     "Czy zdążymy z wdrożeniem do końca miesiąca? Klient pyta o to już drugi raz w tym "
     "tygodniu.\n"
     "\n"
     "-- \n"
     "Anna Nowak\n"
     "Dział Wdrożeń\n"},
    {"EnglishWithListAndCode", kJoin,
     "> Hi Tom,\n"
     ">\n"
     "> The build fails on the new server. I tried the following steps:\n"
     "> 1. clean the cache\n"
     "> 2) rebuild with -j1\n"
     "> - still the same error:\n"
     ">     error: cannot find -lfoo\n"
     "> Any idea what is wrong here? The same commands work fine on my own\n"
     "> laptop, so it must be something in the environment.\n",
     "Hi Tom,\n"
     "\n"
     "The build fails on the new server. I tried the following steps:\n"
     "1. clean the cache\n"
     "2) rebuild with -j1\n"
     "- still the same error:\n"
     "    error: cannot find -lfoo\n"
     "Any idea what is wrong here? The same commands work fine on my own laptop, so it must "
     "be something in the environment.\n"},
    {"OwnTextBetweenQuotedParts", kJoin,
     "> Czy możesz przesłać raport do piątku? Zarząd chce go omówić na\n"
     "> posiedzeniu.\n"
     "Tak, prześlę go w czwartek wieczorem, razem z\n"
     "podsumowaniem kosztów.\n"
     "> A co z prezentacją?\n"
     "Prezentację przygotuje Ewa.\n",
     "Czy możesz przesłać raport do piątku? Zarząd chce go omówić na posiedzeniu.\n"
     "Tak, prześlę go w czwartek wieczorem, razem z podsumowaniem kosztów.\n"
     "A co z prezentacją?\n"
     "Prezentację przygotuje Ewa.\n"},
    {"GreetingAndNameKeepTheirLines", kJoin,
     "Dzień dobry,\n"
     "w załączniku przesyłam poprawioną wersję umowy. Proszę o sprawdzenie\n"
     "zapisów dotyczących terminu płatności.\n"
     "Z poważaniem\n"
     "Marta Wiśniewska\n",
     "Dzień dobry,\n"
     "w załączniku przesyłam poprawioną wersję umowy. Proszę o sprawdzenie zapisów "
     "dotyczących terminu płatności.\n"
     "Z poważaniem\n"
     "Marta Wiśniewska\n"},
    {"FlowedJoinsOnlyAfterItsSpaces", kJoin,
     "> Dzień dobry, przesyłam zestawienie za listopad. Proszę zwrócić uwagę \n"
     "> na pozycję 12. \n"
     "> Wyjaśnienie jest w komentarzu.\n"
     "> Ta linia nie kończy się spacją\n"
     "> więc zostaje sama.\n",
     "Dzień dobry, przesyłam zestawienie za listopad. Proszę zwrócić uwagę na pozycję 12. "
     "Wyjaśnienie jest w komentarzu.\n"
     "Ta linia nie kończy się spacją\n"
     "więc zostaje sama.\n"},
    {"FlowedUnstuffsUnquotedLines", kJoin, "Zwykły akapit, który się \n zawija.\n",
     "Zwykły akapit, który się zawija.\n"},
    {"CrLfStaysCrLf", kJoin, "> Ala ma kota, a kot ma Alę i psa,\r\n> chomika\r\n>\r\n> Ola\r\n",
     "Ala ma kota, a kot ma Alę i psa, chomika\r\n\r\nOla\r\n"},
    {"LongLineWithoutBreak", kJoin,
     "> To jest bardzo długi akapit napisany w programie, który nie zawija wierszy, więc cały "
     "tekst przyszedł w jednej linii i tak ma zostać.\n",
     "To jest bardzo długi akapit napisany w programie, który nie zawija wierszy, więc cały "
     "tekst przyszedł w jednej linii i tak ma zostać.\n"},
    {"EmptyPassage", kBoth, "", ""},
    {"OnlyLineEnds", kJoin, "\n\r\n>\n", "\n\r\n\n"},
    {"NoFinalLineEnd", kJoin, "> jeden\n> dwa", "jeden dwa"},
    {"HyphenJoinsWithoutSpace", kJoin, "> dwu-\n> znaczny", "dwu-znaczny"},
    {"DashAfterASpaceJoinsWithASpace", kJoin, "> pół -\n> na", "pół - na"},
    {"UrlAloneKeepsItsLines", kJoin, "> Zobacz tutaj\n> https://example.org/a/b\n> i daj znać",
     "Zobacz tutaj\nhttps://example.org/a/b\ni daj znać"},
    {"SignatureWithoutItsSpace", kJoin, "> tekst\n> --\n> Jan\n> Kowalski",
     "tekst\n--\nJan\nKowalski"},
    {"SignatureEndsWithItsDepth", kJoin, "> -- \n> Jan\nmoja odpowiedź\nciąg dalszy",
     "-- \nJan\nmoja odpowiedź ciąg dalszy"},
    {"CodeThreeGoesEverywhere", kBoth, "\3> a\3 b\n> c", "a b c"},

    // A replying program wrapped the quoted lines again at its own width:
    // the rests of the old lines, a word or two each, join their sentence.
    {"WrappedAgainAfterQuoting", kJoin,
     "> > We looked at the numbers again yesterday and the totals for the\n"
     "> > north\n"
     "> > region still differ from what the finance team had sent to all of us\n"
     "> > last week, so we will wait for their answer before we close the\n"
     "> > quarter.\n",
     "We looked at the numbers again yesterday and the totals for the north region still "
     "differ from what the finance team had sent to all of us last week, so we will wait for "
     "their answer before we close the quarter.\n"},
    {"WrappedAgainRestEndsASentence", kJoin,
     "> > Dziękujemy za przesłanie poprawionej wersji umowy. Sprawdziliśmy\n"
     "> > wszystkie zapisy dotyczące terminów i nie mamy uwag. Jedyna rzecz, o\n"
     "> > którą prosimy, to zmiana daty płatności drugiej raty na koniec\n"
     "> > marca.\n"
     "> > Jeśli się zgadzacie, podpiszemy umowę w przyszłym tygodniu i\n"
     "> > odeślemy ją\n"
     "> > kurierem.\n",
     "Dziękujemy za przesłanie poprawionej wersji umowy. Sprawdziliśmy wszystkie zapisy "
     "dotyczące terminów i nie mamy uwag. Jedyna rzecz, o którą prosimy, to zmiana daty "
     "płatności drugiej raty na koniec marca. Jeśli się zgadzacie, podpiszemy umowę w "
     "przyszłym tygodniu i odeślemy ją kurierem.\n"},
    {"WrappedAgainInTheCompactStyle", kJoin,
     ">> Thanks for sending the corrected version of the contract. We have\n"
     ">> checked every clause about the dates and have no remarks at all. The\n"
     ">> one\n"
     ">> thing we ask for is a later date for the second payment. If you\n"
     ">> agree,\n"
     ">> we will sign it next week.\n",
     "Thanks for sending the corrected version of the contract. We have checked every clause "
     "about the dates and have no remarks at all. The one thing we ask for is a later date for "
     "the second payment. If you agree, we will sign it next week.\n"},
    // A closing after a full line keeps its lines, and stands apart.
    {"ClosingAfterAFullLine", kJoin,
     "> Proszę o sprawdzenie zapisów dotyczących terminu płatności i o krótką\n"
     "> odpowiedź do końca tygodnia, żebyśmy mogli podpisać umowę w poniedziałek.\n"
     "> Pozdrawiam\n"
     "> Anna\n",
     "Proszę o sprawdzenie zapisów dotyczących terminu płatności i o krótką odpowiedź do końca "
     "tygodnia, żebyśmy mogli podpisać umowę w poniedziałek.\n"
     "Pozdrawiam\n"
     "Anna\n"},
    {"FormalClosingAfterAWrappedSentence", kJoin,
     "Proszę o sprawdzenie umowy i o informację zwrotną do końca tygodnia, bo\n"
     "czekamy na podpis.\n"
     "Z poważaniem\n"
     "Jan Kowalski\n",
     "Proszę o sprawdzenie umowy i o informację zwrotną do końca tygodnia, bo czekamy na "
     "podpis.\n"
     "Z poważaniem\n"
     "Jan Kowalski\n"},
    // One stray space (out of a web page) leaves the rest of the mail plain.
    {"StraySpaceIsNotFormatFlowed", kJoin,
     "> Przesyłam zestawienie kosztów za listopad razem z fakturami od obu\n"
     "> dostawców. W dwóch pozycjach kwoty różnią się od zamówienia, więc \n"
     "> proszę o sprawdzenie ich przed piątkiem, kiedy zamykamy miesiąc.\n"
     ">\n"
     "> Drugi akapit napisany tak samo, zawinięty przez program pocztowy na\n"
     "> siedemdziesięciu dwóch znakach, bez żadnych spacji na końcach\n"
     "> wierszy.\n",
     "Przesyłam zestawienie kosztów za listopad razem z fakturami od obu dostawców. W dwóch "
     "pozycjach kwoty różnią się od zamówienia, więc proszę o sprawdzenie ich przed piątkiem, "
     "kiedy zamykamy miesiąc.\n"
     "\n"
     "Drugi akapit napisany tak samo, zawinięty przez program pocztowy na siedemdziesięciu "
     "dwóch znakach, bez żadnych spacji na końcach wierszy.\n"},
    {"FlowedIsAParagraphsOwn", kJoin,
     "> To jest akapit w formacie flowed, którego wiersze kończą się \n"
     "> spacją, więc łączy się tylko po nich.\n"
     ">\n"
     "> A ten akapit przyszedł już bez spacji na końcach wierszy, zawinięty\n"
     "> przez inny program, i też ma wrócić w jednym wierszu.\n",
     "To jest akapit w formacie flowed, którego wiersze kończą się spacją, więc łączy się "
     "tylko po nich.\n"
     "\n"
     "A ten akapit przyszedł już bez spacji na końcach wierszy, zawinięty przez inny program, "
     "i też ma wrócić w jednym wierszu.\n"},
    // Short lines broken by hand at the start of a passage, judged against
    // the width of the whole paragraph, not of the lines before them.
    {"ShortLinesBrokenByHandAtTheStart", kJoin,
     "Thanks for the quick answer.\n"
     "Friday is fine.\n"
     "The numbers look right now, but the totals for the north region are still off by\n"
     "about two percent, so I will ask finance again.\n",
     "Thanks for the quick answer.\n"
     "Friday is fine.\n"
     "The numbers look right now, but the totals for the north region are still off by about "
     "two percent, so I will ask finance again.\n"},
    {"LowercaseLineCarriesTheSentenceOn", kJoin,
     "Cześć,\n"
     "proszę tylko\n"
     "sprawdzić podpisy w umowie.\n",
     "Cześć,\n"
     "proszę tylko sprawdzić podpisy w umowie.\n"},
    {"ColonKeepsWhatFollows", kJoin,
     "> Adres do wysyłki:\n"
     "> ul. Długa 5\n"
     "> 00-950 Warszawa\n",
     "Adres do wysyłki:\n"
     "ul. Długa 5\n"
     "00-950 Warszawa\n"},

    // Balancing wrappers (fmt, par) break where the next word would still
    // fit: a sentence that ends as wide as the lines they leave joins the
    // next one; a short one, or one in greedily wrapped text, was ended by
    // hand.
    {"BalancedSentenceEndJoins", kJoin,
     "> We moved the release to the second week of March, because the\n"
     "> installer still fails on some of the older office machines.\n"
     "> I found the cause in the driver that the vendor ships\n"
     "> with the card, and I will send a patch to the list tomorrow.\n"
     "> Until then please keep testing on the new machines only.\n",
     "We moved the release to the second week of March, because the installer still fails on "
     "some of the older office machines. I found the cause in the driver that the vendor "
     "ships with the card, and I will send a patch to the list tomorrow. Until then please "
     "keep testing on the new machines only.\n"},
    {"BalancedShortSentenceStays", kJoin,
     "> We moved the release to the second week of March, because the\n"
     "> installer still fails on the older machines.\n"
     "> Thanks, Tom.\n"
     "> Until then please keep testing on the new machines and\n"
     "> write down every crash you see.\n",
     "We moved the release to the second week of March, because the installer still fails on "
     "the older machines.\n"
     "Thanks, Tom.\n"
     "Until then please keep testing on the new machines and write down every crash you see.\n"},
    {"GreedySentenceEndedByHandStays", kJoin,
     "> We moved the release to the second week of March because the installer\n"
     "> still fails on some of the older office machines in the north wing.\n"
     "> Tom found the cause in the driver that the vendor ships with it.\n"
     "> Until then please keep testing on the new machines and report\n"
     "> everything that crashes.\n",
     "We moved the release to the second week of March because the installer still fails on "
     "some of the older office machines in the north wing. Tom found the cause in the driver "
     "that the vendor ships with it.\n"
     "Until then please keep testing on the new machines and report everything that "
     "crashes.\n"},
    // format=flowed that a replying program wrapped again: the rests of the
    // old lines lost their spaces, and still join.
    {"FlowedWrappedAgainJoins", kJoin,
     "> I have used this distribution for years now, and what I like most \n"
     "> is that\n"
     "> it keeps a rolling release model, so it follows the upstream \n"
     "> project\n"
     "> closely, on the basis of its stable branch, but adds its own \n"
     "> installer and\n"
     "> a few tools for the desktop.\n",
     "I have used this distribution for years now, and what I like most is that it keeps a "
     "rolling release model, so it follows the upstream project closely, on the basis of its "
     "stable branch, but adds its own installer and a few tools for the desktop.\n"},
    {"FlowedLineEndedByHandStays", kJoin,
     "> We moved the release to the second week of March because the installer \n"
     "> still fails.\n"
     "> Tom found the cause in the driver that the vendor ships with the \n"
     "> card and will send a patch tomorrow.\n",
     "We moved the release to the second week of March because the installer still fails.\n"
     "Tom found the cause in the driver that the vendor ships with the card and will send a "
     "patch tomorrow.\n"},
    // A joined line never ends in a space, and a soft break leaves one.
    {"JoinedLineLosesItsTrailingSpace", kJoin, "> jeden \n> dwa \n>\n> sam \n",
     "jeden dwa\n\nsam \n"},
    {"FlowedSoftBreakLeavesOneSpace", kJoin, "> To koniec.  \n> Dalej \n> tekst.\n",
     "To koniec. Dalej tekst.\n"},
    // A line that the sentence before introduces keeps its lines, even after
    // a line with no room for its first word; prose that carries such a
    // sentence on joins it.
    {"CommandAfterAColonOnAFullLine", kJoin,
     "> I had the same error after the update, it went away once I rebuilt. Try this:\n"
     "> make clean all\n"
     "> and tell us whether the error is still there after the build is done.\n",
     "I had the same error after the update, it went away once I rebuilt. Try this:\n"
     "make clean all\n"
     "and tell us whether the error is still there after the build is done.\n"},
    {"PolishCommandAfterNp", kJoin,
     "> Jeśli drukarka znowu nie drukuje, sprawdź najpierw, czy usługa działa. Wpisz np.\n"
     "> systemctl status cups\n"
     "> i prześlij mi to, co się pokaże, a potem spróbujemy razem.\n",
     "Jeśli drukarka znowu nie drukuje, sprawdź najpierw, czy usługa działa. Wpisz np.\n"
     "systemctl status cups\n"
     "i prześlij mi to, co się pokaże, a potem spróbujemy razem.\n"},
    {"RedirectionAfterLikeKeepsItsMarker", kBoth,
     "> To see which packages you have, run the package manager once. Something like\n"
     "> rpm -qa >packages.txt\n"
     "> and send us the file.\n",
     "To see which packages you have, run the package manager once. Something like\n"
     "rpm -qa >packages.txt\n"
     "and send us the file.\n"},
    {"ProseAfterLikeJoins", kJoin,
     "> We could also keep the old schedule for the holidays, something like\n"
     "> the one we had last year, but with one more person on call at night.\n",
     "We could also keep the old schedule for the holidays, something like the one we had "
     "last year, but with one more person on call at night.\n"},
    {"ProseAfterEgJoins", kJoin,
     "> Some of the jobs fail only now and then, e.g.\n"
     "> when the server restarts during the night, and the logs show nothing.\n",
     "Some of the jobs fail only now and then, e.g. when the server restarts during the "
     "night, and the logs show nothing.\n"},
    // A name alone after a sentence signs off, within a paragraph too; one
    // before more prose is the rest of a line wrapped again.
    {"NameBeforeAForwardedMessage", kJoin,
     "> I will send the figures once the quarter is closed, probably on Monday.\n"
     "> Kyle\n"
     "> -----Original Message-----\n"
     "> From: Anna Nowak\n",
     "I will send the figures once the quarter is closed, probably on Monday.\n"
     "Kyle\n"
     "-----Original Message-----\n"
     "From: Anna Nowak\n"},
    {"ThanksAndNameBeforeAForwardedMessage", kJoin,
     "> Please check the totals in the attached sheet before Friday if you can.\n"
     "> Thanks\n"
     "> Anna Nowak\n"
     "> -------- Forwarded Message --------\n",
     "Please check the totals in the attached sheet before Friday if you can.\n"
     "Thanks\n"
     "Anna Nowak\n"
     "-------- Forwarded Message --------\n"},
    {"ClosingAndNameBeforeAForwardedMessage", kJoin,
     "> I will look at the rest of the logs tomorrow and send you what I find, for now.\n"
     "> Cheers,\n"
     "> Kyle\n"
     "> -----Original Message-----\n",
     "I will look at the rest of the logs tomorrow and send you what I find, for now.\n"
     "Cheers,\n"
     "Kyle\n"
     "-----Original Message-----\n"},
    {"CapitalisedRestBeforeProseJoins", kJoin,
     "> > We looked at the numbers again and they still differ from last week.\n"
     "> > Yesterday\n"
     "> > Tom sent the totals for the north region, and they match the invoices.\n",
     "We looked at the numbers again and they still differ from last week. Yesterday Tom "
     "sent the totals for the north region, and they match the invoices.\n"},
    // A "Word: value" line is a header beside a header's field, and prose
    // beside a log's or a compiler's line, whose level names no field.
    {"FieldLikeProseAboveALogJoins", kJoin,
     "> > We restarted the service twice and it still stops after an hour, so\n"
     "> > Anna: tak, zdążymy.\n"
     "> > WARNING: an exception occurred: java.net.SocketTimeoutException\n"
     "> > WARNING: an exception occurred: java.net.SocketTimeoutException\n"
     "> > error: ld returned 1 exit status\n",
     "We restarted the service twice and it still stops after an hour, so Anna: tak, zdążymy.\n"
     "WARNING: an exception occurred: java.net.SocketTimeoutException\n"
     "WARNING: an exception occurred: java.net.SocketTimeoutException\n"
     "error: ld returned 1 exit status\n"},
    // Two lines that each begin with a name and a colon are a dialogue, or
    // fields, even where a sentence could go on into them.
    {"DialogueKeepsItsLines", kJoin,
     "> > We asked both of them again this morning, and the answers were these\n"
     "> > Anna: tak, zdążymy z wdrożeniem do końca miesiąca\n"
     "> > Marek: nie, potrzebujemy jeszcze jednej osoby do testów\n",
     "We asked both of them again this morning, and the answers were these\n"
     "Anna: tak, zdążymy z wdrożeniem do końca miesiąca\n"
     "Marek: nie, potrzebujemy jeszcze jednej osoby do testów\n"},
    // A word and its colon alone are the rest of a line wrapped again, no
    // empty field that makes a field of the line below.
    {"WordAndColonAloneAreNoField", kJoin,
     "> > Yesterday we met the team from the north region in our office in\n"
     "> > London:\n"
     "> > Marek: the totals match the invoices now, but the sheet still\n"
     "> > differs\n"
     "> > from the one we sent last week, so we need one more day.\n",
     "Yesterday we met the team from the north region in our office in London: Marek: the "
     "totals match the invoices now, but the sheet still differs from the one we sent last "
     "week, so we need one more day.\n"},
    {"FieldLikeLineAboveASubjectIsAHeader", kJoin,
     "> Przesyłam zestawienie, o które prosiłeś wczoraj.\n"
     "> Nadawca: Żaneta Ósemka\n"
     "> Temat: Zestawienie kosztów\n"
     "> Adresat: Anna Nowak\n",
     "Przesyłam zestawienie, o które prosiłeś wczoraj.\n"
     "Nadawca: Żaneta Ósemka\n"
     "Temat: Zestawienie kosztów\n"
     "Adresat: Anna Nowak\n"},
    // Right above a trailer, even where a sentence could go on into it.
    {"FieldLikeLineAboveATrailerIsOneMore", kJoin,
     "> > Thanks for the review. The fix for the crash is the one below, and it\n"
     "> > goes on top of the series we sent last week\n"
     "> > Fixes: 1234abcd (net: foo: check the device first)\n"
     "> > Signed-off-by: Jan Kowalski\n",
     "Thanks for the review. The fix for the crash is the one below, and it goes on top of the "
     "series we sent last week\n"
     "Fixes: 1234abcd (net: foo: check the device first)\n"
     "Signed-off-by: Jan Kowalski\n"},

    {"OnlyLeadingMarkersGo", kAtLineStart, "> a -> b, x > 0 i <b>\n>> > c > d",
     "a -> b, x > 0 i <b>\nc > d"},
    {"LeadingRunKeepsExtraSpaces", kAtLineStart, ">  kod\n  > wcięty", " kod\n  wcięty"},
    {"MarkersInsideStayWhenJoined", kBoth, "> x > 0, więc\n> a -> b\n>> <b>tak</b>",
     "x > 0, więc a -> b\n<b>tak</b>"},
    {"WholeRuleWhenJoiningAlone", kJoin, "> x > 0\n> a->b", "x 0 a-b"},
};

// Adds nothing of its own; it exists so that GetParam() hands a test its row. Each TEST_P on this
// class runs once for every row of kPassages, so a new row is checked in UTF-8, in UTF-16 and in
// pieces with no further code.
class PassageTable : public testing::TestWithParam<Case> {};

// The plainest use, with the whole passage in one call. When this fails together with the two
// tests below, the rule itself gives another result; when only one of those fails, look at the
// handling of character types or of piece borders.
TEST_P(PassageTable, Utf8) {
  EXPECT_EQ(CleanQuotedText(GetParam().input, GetParam().options), GetParam().expected);
}

// Widths are counted in characters, so UTF-16 text must break where UTF-8 does.
TEST_P(PassageTable, Utf16GivesTheSameCharacters) {
  // Both sides are converted from the same row, so the results must match character by character.
  // "Cześć" is 7 bytes in UTF-8 but 5 units in UTF-16: a width taken from the number of units
  // would make Polish lines look longer in one encoding than in the other, and the decision to
  // join or keep a line could change with it.
  EXPECT_EQ(CleanQuotedText(Utf16(GetParam().input), GetParam().options),
            Utf16(GetParam().expected));
}

// The filter feeds the text in pieces of whatever size a read returns.
TEST_P(PassageTable, AnyPiecesGiveTheSameText) {
  // Pieces are cut from this view without copying. It is a view of bytes, so the cuts below pay no
  // heed to where a character begins.
  const std::string_view input = GetParam().input;
  // Size 1 puts a border at every possible place: between CR and LF, inside "-- ", between a
  // marker and its space. The others shift the borders around. In pieces of 2, "Cześć" arrives as
  // "Cz", then "e" with the first byte of "ś", then the second byte of "ś" with the first of "ć",
  // then the last byte, so letters are cut in half too.
  for (const std::size_t size : {1u, 2u, 3u, 7u}) {
    // A new cleaner for each size, because what it has seen so far carries over from one call to
    // the next. With a shared one, the end of one round could affect the start of the following
    // round.
    QuotedTextCleaner<char> cleaner(GetParam().options);
    // Collects the output of the whole round: the same string goes to each Clean and to Finish,
    // and the comparison relies on them adding to it, not replacing what is there.
    std::string out;
    // The last piece may be shorter, since substr stops at the end of the text: the 13 bytes of ">
    // jeden\n> dwa" in pieces of 7 arrive as 7 and 6. For an empty passage the body doesn't run at
    // all, so that row checks that Finish alone writes nothing.
    for (std::size_t at = 0; at < input.size(); at += size)
      cleaner.Clean(input.substr(at, size), out);
    // Tells the cleaner that no more text follows. Whether a line joins or stays can depend on the
    // lines after it, and a passage may stop without a line end, so the result is complete only
    // after this call. It must come after the last piece and before the comparison.
    cleaner.Finish(out);
    // The size is added to the message because the test name gives only the passage, and the four
    // rounds would otherwise look alike in a failure.
    EXPECT_EQ(out, GetParam().expected) << "pieces of " << size;
  }
}

// Without this the tests above would have no rows to run on. The parts of the name come together
// as QuotedTextCleaner/PassageTable.Utf8/PolishQuotedOnce, which is what a --gtest_filter has to
// match to run a single passage.
INSTANTIATE_TEST_SUITE_P(QuotedTextCleaner, PassageTable, testing::ValuesIn(kPassages),
                         [](const testing::TestParamInfo<Case>& passage) {
                           // GoogleTest wants an owned string here, hence the copy out of the
                           // view. Naming tests by row, not by the default running number, keeps a
                           // test's name the same when rows are added or moved above it.
                           return std::string(passage.param.name);
                         });

// Empty braces leave both options at their defaults. The expected value comes from
// StripQuoteMarks, not from a written text, so this test says only that the two agree: a change to
// the plain rule has to reach both, or it fails here.
TEST(QuotedTextCleaner, WithoutOptionsItIsThePlainRule) {
  // Small, but with a mark inside an arrow, a mark between words, a doubled marker, the character
  // \3, and both kinds of line end. In C++ an octal escape takes up to three digits, so \3 must
  // not be followed directly by a digit from 0 to 7; here a space follows.
  const std::string text = "> a -> b\r\n>> c\3 > d\n";
  EXPECT_EQ(CleanQuotedText(text, {}), StripQuoteMarks(text));
}

// A random mail-like text with lines far longer than a held line, fed in
// random pieces: the same bytes as the whole at once, for every option.
TEST(QuotedTextCleaner, LongLinesAndRandomPiecesAgreeWithTheWhole) {
  // A fixed seed makes a failure repeatable. The generator's numbers are set by the standard, but
  // how the distributions map them is not, so another standard library may build a different text.
  // The same generator also picks the piece sizes later on, so an extra draw anywhere changes all
  // that follows.
  std::mt19937 random(12345);
  // Bits of text that the rules react to, in an order no one would write by hand: markers in three
  // spellings, words, a sentence end, list and signature openings, indentation. Two of the 14
  // atoms are line ends, so a line has about six other atoms on average. Neighbours also combine,
  // as "-" before "- " makes "-- ".
  const std::string_view atoms[] = {"> ",  ">> ", "> > ", "słowo ", "word. ", "\n", "\r\n",
                                    "-- ", "- ",  "1. ",  "  ",     "\3",     "-",  "x > y"};
  std::string text;
  // The atoms average 3 bytes, so this gives roughly 60,000 bytes of short lines before the long
  // ones are added.
  for (int i = 0; i < 20000; ++i) {
    // Both bounds of the distribution are included, so the upper one must be the last index; the
    // bare size could pick an element past the end of the array.
    text += atoms[std::uniform_int_distribution<std::size_t>(0, std::size(atoms) - 1)(random)];
  }
  // Two lines longer than the cleaner holds, one of them a CR LF line cut
  // right before its CR.
  text += "\n> " + std::string(QuotedTextCleaner<char>::kLongestHeldLine * 2 + 5, 'a') + "\n";
  // The marker's 2 characters and kLongestHeldLine - 3 letters make kLongestHeldLine - 1, so the
  // CR is character number kLongestHeldLine and the LF lies one past it. The count holds only
  // because the line before ends in \n. Taking the length from the cleaner's constant keeps the
  // line at the border if the limit changes. The closing "> end" has no line end, which leaves an
  // open line for Finish.
  text += "> " + std::string(QuotedTextCleaner<char>::kLongestHeldLine - 3, 'b') + "\r\n> end";

  // The text is built once and shared, while the generator runs on, so each set of options gets
  // its own piece borders. The case with both options off is left to the test above.
  for (const CleaningOptions options : {kJoin, kAtLineStart, kBoth}) {
    // Serves as the reference for the pieces. It is computed, not written down, so an error that
    // both ways share would not show in the comparison.
    const std::string whole = CleanQuotedText(text, options);
    // Built inside the loop, since the options are given at construction and no state may pass
    // from one set of options to the next.
    QuotedTextCleaner<char> cleaner(options);
    std::string out;
    // No step in the header, because each turn draws its own size and moves on by that much at the
    // end of the body.
    for (std::size_t at = 0; at < text.size();) {
      // Starting at 1 makes each turn advance. The upper bound is above the roughly 60,000 bytes
      // of random text, so one piece may carry thousands of lines, while a small one may end in
      // the middle of a word or a line end.
      const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 70000)(random);
      // The cut is made on a view, so no piece is copied into a string of its own. A size that
      // reaches past the end is clipped by substr.
      cleaner.Clean(std::string_view(text).substr(at, size), out);
      // May step beyond the end of the text. That does no harm, as the loop condition is tested
      // before the next substr, which would throw for a start past the end.
      at += size;
    }
    // The text stops in the middle of a line, so the last word is complete only once the cleaner
    // knows that nothing follows.
    cleaner.Finish(out);
    EXPECT_EQ(out, whole);
    // The comparison above would also pass if both ways split or dropped the long line in the same
    // manner. Looking for the unbroken run of kLongestHeldLine * 2 + 5 letters rules that out: one
    // character put into it, or one lost, and the search finds nothing.
    EXPECT_NE(whole.find(std::string(QuotedTextCleaner<char>::kLongestHeldLine * 2 + 5, 'a')),
              std::string::npos)
        << "a long line must come out whole";
  }
}

}  // namespace
}  // namespace pryzmol
