/*
 * Builds the filter's Polish texts as strings and prints nothing itself, so the choice of stream
 * stays with the caller. The error messages pass through one helper that puts the program name in
 * front and a line break after, with file and option names quoted by another. Help and version
 * texts are put together directly, without that prefix.
 */
#include "cli/messages.h"

namespace pryzmol::cli {
namespace {

// Adds the line break itself, so a text passed in must not end in one, or an empty line would
// follow the message.
std::string Line(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text) + "\n";
}

std::string Quoted(std::string_view name) {
  return "„" + std::string(name) + "”";
}

}  // namespace

// The exit codes in the last lines repeat kExitOk, kExitFailure and kExitUsage from
// cli/filter_program.h, so a change there has to be made here too. Option descriptions start after
// 27 columns, which their continuation lines match with spaces.
std::string HelpText() {
  return "Użycie: " + std::string(kProgramName) +
         " [OPCJA]... [PLIK]...\n"
         "Usuwa znaczniki cytatu z tekstu: każdy znak „>”, jedną spację tuż po nim\n"
         "i znaki o kodzie 3. Pozostałe bajty przechodzą bez zmian.\n"
         "\n"
         "Czyta podane pliki po kolei jak jeden tekst (bez plików albo dla „-”:\n"
         "standardowe wejście) i pisze wynik na standardowe wyjście. Jest dla tekstu\n"
         "wiadomości, nie dla całych skrzynek pocztowych.\n"
         "\n"
         "  -a, --zlacz-akapity      łączy wiersze każdego akapitu, zawinięte przez\n"
         "                           program pocztowy, w jeden wiersz, także gdy\n"
         "                           odpowiadający zawinął cytat jeszcze raz. Nie\n"
         "                           łączy cytatów różnej głębokości, podpisu (od\n"
         "                           „-- ”), list, wierszy wciętych, adresów stron\n"
         "                           ani wierszy podzielonych ręcznie (powitanie,\n"
         "                           „Pozdrawiam” i imię). Na przykład\n"
         "                             > Ala ma kota,\n"
         "                             > a kot ma Alę.\n"
         "                           daje jeden wiersz: Ala ma kota, a kot ma Alę.\n"
         "  -p, --tylko-na-poczatku  usuwa tylko znaczniki na początku wiersza; inne\n"
         "                           znaki „>” zostają:\n"
         "                             > a -> b, x > 0\n"
         "                           daje: a -> b, x > 0\n"
         "  -h, --help               pokazuje tę pomoc\n"
         "      --version            pokazuje wersję programu\n"
         "\n"
         "Opcje można łączyć (-ap). Kod wyjścia: 0 gdy wszystko się udało, 1 gdy\n"
         "pliku nie dało się przeczytać albo wyniku zapisać, 2 przy nieznanej opcji.\n";
}

// PW_VERSION has to be a string literal, since it is joined to its neighbours just by standing
// between them.
std::string VersionText() {
  return std::string(kProgramName) + " " PW_VERSION "\n";
}

std::string CannotOpen(std::string_view file, std::string_view reason) {
  return Line("nie można otworzyć pliku " + Quoted(file) + ": " + std::string(reason));
}

std::string CannotRead(std::string_view file, std::string_view reason) {
  // A dash is put into words: "-" gives „nie można czytać standardowego wejścia”, while "a.txt"
  // gives „nie można czytać pliku „a.txt””.
  const std::string what = file == "-" ? "standardowego wejścia" : "pliku " + Quoted(file);
  return Line("nie można czytać " + what + ": " + std::string(reason));
}

std::string CannotWrite(std::string_view reason) {
  return Line("nie można pisać na standardowe wyjście: " + std::string(reason));
}

std::string UnknownOption(std::string_view option) {
  return Line("nieznana opcja " + Quoted(option) + " (pomoc: " + std::string(kProgramName) +
              " --help)");
}

}  // namespace pryzmol::cli
