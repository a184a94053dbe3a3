/*
 * Turns the command line into an Arguments value and builds the Polish texts the cleaner prints.
 * ParseArguments either settles the run with an exit code and a text, or leaves exit_now at -1 and
 * returns the options for the cleaning. The one-line messages go through Line, which gives them
 * the program's name and a line break, so a caller prints them as they are.
 */
#include "clean_clipboard/messages.h"

#include "text/cleaning_option_arguments.h"

namespace pryzmol::clean_clipboard {
namespace {

std::string Line(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text) + "\n";
}

}  // namespace

// Help and version are looked for in a pass of their own, so they win even after an unknown
// option: "--bogus --help" prints the help and exits with 0. If both are given, the first one
// counts.
Arguments ParseArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") return {kExitOk, HelpText(), {}, {}};
    if (argument == "--version") return {kExitOk, VersionText(), {}, {}};
  }
  Arguments parsed;
  for (const std::string& argument : arguments) {
    // Each accepted argument adds to the same options, so "-a -p" ends with both set.
    if (!TakeCleaningOption(argument, parsed.options)) {
      // The first unknown argument ends the parsing, and the options gathered before it are
      // dropped.
      return {kExitUsage, {}, UnknownOptionMessage(argument), {}};
    }
  }
  return parsed;
}

// The exit codes at the end repeat the constants in messages.h as plain digits, so a change there
// needs one here too. The tests look for both option headings exactly as spelled here.
std::string HelpText() {
  return "Użycie: " + std::string(kProgramName) +
         " [OPCJE]\n"
         "Usuwa znaczniki cytatu z tekstu w schowku, jak przycisk „Formatuj text”:\n"
         "każdy znak „>”, jedną spację tuż po nim i znaki o kodzie 3. Czysty tekst\n"
         "zostaje w schowku, gotowy do wklejenia. Tekst krótszy niż 4 znaki albo taki,\n"
         "w którym nie ma czego zmienić, zostaje w schowku bez zmian, razem\n"
         "z formatowaniem.\n"
         "\n"
         "Najwygodniej przypisać to polecenie do skrótu klawiszowego w ustawieniach\n"
         "pulpitu.\n"
         "\n"
         "  -a, --zlacz-akapity      łączy spacją wiersze każdego akapitu, tak że tekst\n"
         "                           wkleja się jak zwykła proza; tekst różnych poziomów\n"
         "                           cytowania nie trafia do jednego wiersza, a podpis,\n"
         "                           listy, wiersze z wcięciem, adresy i krótkie wiersze,\n"
         "                           jak „Pozdrawiam,”, zostają osobno:\n"
         "                             > Ala ma\n"
         "                             > kota i psa.      →  Ala ma kota i psa.\n"
         "  -p, --tylko-na-poczatku  usuwa tylko znaczniki cytatu na początku wiersza;\n"
         "                           każdy inny znak „>” zostaje:\n"
         "                             > a -> b, x > 0    →  a -> b, x > 0\n"
         "  -h, --help               pokazuje tę pomoc\n"
         "      --version            pokazuje wersję programu\n"
         "\n"
         "Opcje można łączyć: -a -p albo -ap.\n"
         "\n"
         "Kod wyjścia: 0 gdy w schowku jest czysty tekst albo nie było czego zmieniać,\n"
         "1 gdy w schowku nie ma tekstu, 2 przy nieznanej opcji, 3 gdy program, który\n"
         "skopiował tekst, nie oddał go na czas, 4 gdy pulpit nie daje dostępu do\n"
         "schowka programom bez okna, 5 gdy nie udało się zmienić schowka.\n";
}

std::string VersionText() {
  // PW_VERSION has to be a string literal: it is joined with the literals on both sides of it when
  // compiled.
  return std::string(kProgramName) + " " PW_VERSION "\n";
}

// Serves an empty text as well as a clipboard without text.
std::string NoTextMessage() {
  return Line("w schowku nie ma tekstu; schowek bez zmian");
}

std::string NoAnswerMessage() {
  return Line("program, który skopiował tekst, nie oddał go na czas; schowek bez zmian");
}

std::string NoAccessMessage() {
  return Line("ten pulpit nie daje dostępu do schowka programom bez okna; schowek bez zmian");
}

std::string ChangedMeanwhileMessage() {
  return Line("w międzyczasie skopiowano coś innego; schowek bez zmian");
}

std::string CannotWriteMessage() {
  return Line("nie udało się zmienić schowka; schowek bez zmian");
}

// Names the whole argument as typed, so "-ax" is shown as „-ax” and not as the letter x alone.
std::string UnknownOptionMessage(std::string_view option) {
  return Line("nieznana opcja „" + std::string(option) + "” (pomoc: " + std::string(kProgramName) +
              " --help)");
}

}  // namespace pryzmol::clean_clipboard
