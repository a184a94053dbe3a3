#include "cli/messages.h"

namespace pryzmol::cli {
namespace {

std::string Line(std::string_view text) {
  return std::string(kProgramName) + ": " + std::string(text) + "\n";
}

std::string Quoted(std::string_view name) {
  return "„" + std::string(name) + "”";
}

}  // namespace

std::string HelpText() {
  return "Użycie: " + std::string(kProgramName) +
         " [PLIK]...\n"
         "Usuwa znaczniki cytatu z tekstu: każdy znak „>”, jedną spację tuż po nim\n"
         "i znaki o kodzie 3. Pozostałe bajty przechodzą bez zmian.\n"
         "\n"
         "Czyta podane pliki po kolei jak jeden tekst (bez plików albo dla „-”:\n"
         "standardowe wejście) i pisze wynik na standardowe wyjście.\n"
         "\n"
         "  -h, --help     pokazuje tę pomoc\n"
         "      --version  pokazuje wersję programu\n"
         "\n"
         "Kod wyjścia: 0 gdy wszystko się udało, 1 gdy pliku nie dało się\n"
         "przeczytać albo wyniku zapisać, 2 przy nieznanej opcji.\n";
}

std::string VersionText() {
  return std::string(kProgramName) + " " PW_VERSION "\n";
}

std::string CannotOpen(std::string_view file, std::string_view reason) {
  return Line("nie można otworzyć pliku " + Quoted(file) + ": " + std::string(reason));
}

std::string CannotRead(std::string_view file, std::string_view reason) {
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
