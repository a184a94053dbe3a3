# The clipboard cleaner's cases, one table for every platform's test (sourced).
# Each platform's test sets the clipboard up as `setup` says, runs the cleaner
# with the options given and compares the exit code and the clipboard
# afterwards:
#   name|where|options|setup|clipboard before|exit code|clipboard afterwards
# where:   all, or unix where Windows has no such text (a NUL ends its text)
# options: the cleaner's arguments, words split at spaces
# setup:   text   another program owns the clipboard with the text
#          rich   the same, with an HTML form beside the text, which must survive
#          empty  nobody owns the clipboard
#          image  the owner offers a picture only
#          hung   the owner never answers
# Texts are printf formats; "=" afterwards means: exactly as before, the same
# owner and every form it offered.
clean_clipboard_cases=(
  "quoted text|all||text|> Dzień dobry,\n>> pisał Jan:\n> > tak\n|0|Dzień dobry,\npisał Jan:\ntak\n"
  "Polish letters and CR LF|all||text|> Zażółć gęślą\r\n> jaźń ZAŻÓŁĆ\r\n|0|Zażółć gęślą\r\njaźń ZAŻÓŁĆ\r\n"
  "code 3 and no space after the marker|all||text|>a\003b >c|0|ab c"
  "NUL bytes|unix||text|> a\000b\n> c|0|a\000b\nc"
  "fewer than 4 characters|all||text|> ż|0|="
  "nothing to remove, rich text|all||rich|Zwykły tekst, bez cytatu.\n|0|="
  "empty clipboard|all||empty||1|="
  "image only|all||image||1|="
  "owner never answers|all||hung|> a b c d|3|="
  # The options: what a mail program wrapped pastes as one paragraph, two
  # quoted messages stay apart, and '>' inside the text survives.
  "a quoted paragraph joined (-a)|all|-a|text|> Dzień dobry, przesyłam poprawioną wersję umowy. Proszę\n> o sprawdzenie paragrafu trzeciego do piątku.\n>\n> Pozdrawiam\n|0|Dzień dobry, przesyłam poprawioną wersję umowy. Proszę o sprawdzenie paragrafu trzeciego do piątku.\n\nPozdrawiam\n"
  "two depths never joined (--zlacz-akapity)|all|--zlacz-akapity|text|> Odpowiadam niżej, bo tak\n> jest łatwiej\n>> Czy spotkanie jest\n>> w czwartek?\n|0|Odpowiadam niżej, bo tak jest łatwiej\nCzy spotkanie jest w czwartek?\n"
  "'>' inside the text kept (-p)|all|-p|text|> a -> b, x > 0 i <b>\n>> y >= 1\n|0|a -> b, x > 0 i <b>\ny >= 1\n"
  "both, as the desktop's action gives them|all|--zlacz-akapity --tylko-na-poczatku|text|> Wynik: x > 0, więc\r\n> a -> b\r\n> > i dalej\r\n|0|Wynik: x > 0, więc a -> b\r\ni dalej\r\n"
  "nothing the options change, rich text (-ap)|all|-ap|rich|Bez cytatu: x -> y.\n|0|="
  "an unknown option among them|all|-a --żółw|text|> nie ruszać\n|2|="
)
