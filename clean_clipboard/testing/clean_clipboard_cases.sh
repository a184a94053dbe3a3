# The clipboard cleaner's cases, one table for every platform's test (sourced).
# Each platform's test sets the clipboard up as `setup` says, runs the cleaner
# and compares the exit code and the clipboard afterwards:
#   name|where|setup|clipboard before|exit code|clipboard afterwards
# where:  all, or unix where Windows has no such text (a NUL ends its text)
# setup:  text   another program owns the clipboard with the text
#         rich   the same, with an HTML form beside the text, which must survive
#         empty  nobody owns the clipboard
#         image  the owner offers a picture only
#         hung   the owner never answers
# Texts are printf formats; "=" afterwards means: exactly as before, the same
# owner and every form it offered.
clean_clipboard_cases=(
  "quoted text|all|text|> Dzień dobry,\n>> pisał Jan:\n> > tak\n|0|Dzień dobry,\npisał Jan:\ntak\n"
  "Polish letters and CR LF|all|text|> Zażółć gęślą\r\n> jaźń ZAŻÓŁĆ\r\n|0|Zażółć gęślą\r\njaźń ZAŻÓŁĆ\r\n"
  "code 3 and no space after the marker|all|text|>a\003b >c|0|ab c"
  "NUL bytes|unix|text|> a\000b\n> c|0|a\000b\nc"
  "fewer than 4 characters|all|text|> ż|0|="
  "nothing to remove, rich text|all|rich|Zwykły tekst, bez cytatu.\n|0|="
  "empty clipboard|all|empty||1|="
  "image only|all|image||1|="
  "owner never answers|all|hung|> a b c d|3|="
)
