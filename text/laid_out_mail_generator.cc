#include "text/laid_out_mail_generator.h"

#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "text/wrapped_mail_generator.h"

namespace pryzmol::testing_mail {
namespace {

struct Block {
  std::string_view kind;
  std::initializer_list<std::string_view> lines;
  // What follows a signature is part of it, and a closing ends its
  // paragraph: nothing comes after such a block.
  bool ends_passage = false;
  // A closing right under a short last line of prose may join it (it reads
  // as the rest of a line wrapped again): this one comes after a blank line.
  bool blank_before = false;
  // Words the prose right above ends in, introducing the block.
  std::string_view introduction = {};
};

// No line holds a '>' (the plain rule would take it out of the middle of a
// line), and only the signature's separator ends in a space.
const Block kBlocks[] = {
    {"Outlook header block",
     {"-----Original Message-----", "From: Jan Kowalski [mailto:jan.kowalski@example.com]",
      "Sent: Wednesday, March 4, 2026 10:15 AM", "To: Anna Nowak; Marek Wiśniewski",
      "Cc: zespol@example.com", "Subject: RE: harmonogram prac na przyszły tydzień"}},
    {"Polish Outlook header block",
     {"Od: Anna Nowak [mailto:anna.nowak@example.pl]", "Wysłano: środa, 4 marca 2026 10:15",
      "Do: Jan Kowalski", "DW: Marek Wiśniewski; Ewa Zielińska", "Temat: Odp: umowa serwisowa"}},
    {"Thunderbird forwarded header",
     {"-------- Forwarded Message --------", "Subject: \tQuarterly numbers",
      "Date: \tThu, 17 Dec 2026 09:12:44 +0100", "From: \tTom Baker (tom@example.org)",
      "To: \tfinance@example.org"}},
    {"Gmail forwarded header",
     {"---------- Forwarded message ---------", "From: Marek Ćwik (marek@example.com)",
      "Date: Thu, Dec 17, 2026 at 9:12 AM", "Subject: Faktura 12/2026", "To: biuro@example.com"}},
    {"Polish forwarded header",
     {"-------- Wiadomość przekazana --------", "Temat: Zestawienie kosztów",
      "Data: Thu, 17 Dec 2026 10:01:02 +0100", "Nadawca: Żaneta Ósemka", "Adresat: Anna Nowak"}},
    {"mailing-list footer",
     {"_______________________________________________", "Users mailing list",
      "users@lists.example.org", "https://lists.example.org/mailman/listinfo/users"}},
    {"Polish list footer",
     {"==================================================", "Lista dyskusyjna pl-uzytkownicy",
      "pl-uzytkownicy@lists.example.pl"}},
    {"gcc lines",
     {"main.c:12:5: warning: implicit declaration of function 'parse_header'",
      "main.c:30:9: error: 'count' undeclared (first use in this function)",
      "main.c:30:9: note: each undeclared identifier is reported only once"}},
    {"g++ and linker lines",
     {"parser.cc:41:3: error: 'value' was not declared in this scope",
      "error: ld returned 1 exit status"}},
    {"application log",
     {"2026-12-17 09:12:01 INFO  worker started", "2026-12-17 09:12:03 WARN  queue is 80% full",
      "2026-12-17 09:12:07 ERROR connection refused"}},
    {"repeated exception lines",
     {"WARNING: an exception occurred: java.net.SocketTimeoutException",
      "WARNING: an exception occurred: java.net.SocketTimeoutException",
      "WARNING: an exception occurred: java.net.SocketTimeoutException"}},
    {"syslog lines",
     {"Dec 17 09:12:01 serwer postfix/smtpd[1234]: connect from unknown",
      "Dec 17 09:12:02 serwer postfix/smtpd[1234]: lost connection after EHLO"}},
    {"kernel log",
     {"[   12.345678] usb 1-1: new high-speed USB device number 2 using xhci_hcd",
      "[   12.501234] usb 1-1: New USB device found, idVendor=0781"}},
    {"shell session",
     {"$ uname -r", "6.1.0-28-amd64", "$ df -h /home",
      "Filesystem      Size  Used Avail Use% Mounted on",
      "/dev/sda3       457G  312G  122G  72% /home", "$ exit"}},
    {"root session",
     {"root@serwer:~# systemctl restart postfix", "root@serwer:~# tail -n 2 /var/log/mail.log",
      "Dec 17 09:12:01 serwer postfix/master[812]: reload -- version 3.7.11",
      "root@serwer:~# exit"}},
    {"rpm session",
     {"[jan@laptop ~]$ rpm -qa | grep mutt", "mutt-2.2.12-1.fc39.x86_64",
      "[jan@laptop ~]$ mutt -v | head -1", "Mutt 2.2.12 (2023-09-09)", "[jan@laptop ~]$ exit"}},
    {"commands", {"git log --oneline -3", "make -j2 check", "sudo apt-get install mutt"}},
    {"patch",
     {"Signed-off-by: Jan Kowalski", "---", " drivers/net/foo.c | 4 ++--",
      " 1 file changed, 2 insertions(+), 2 deletions(-)",
      "diff --git a/drivers/net/foo.c b/drivers/net/foo.c", "index 123e361..810fd68 100644",
      "--- a/drivers/net/foo.c", "+++ b/drivers/net/foo.c",
      "@@ -40,7 +40,9 @@ static int foo_probe(struct device *dev)", " \tint err;",
      "-\tBUG_ON(!dev);", "+\tif (!dev) {", "+\t\treturn -ENODEV;", "+\t}",
      " \terr = foo_init(dev);"}},
    {"trailers",
     {"Reported-by: Anna Nowak", "Tested-by: Marek Ćwik", "Signed-off-by: Jan Kowalski"}},
    {"C code",
     {"#include \"config.h\"", "int main(void)", "{", "\tint count = 0;",
      "\tprintf(\"%d\\n\", count);", "\treturn 0;", "}"}},
    {"C code with spaces",
     {"static int sum(const int *values, int n) {", "    int total = 0;",
      "    for (int i = 0; i < n; ++i) total += values[i];", "    return total;", "}"}},
    {"Python code",
     {"#!/usr/bin/env python3", "import sys",
      "def main(args):", "    for name in args:", "        print(name.upper())", "    return 0"}},
    {"shell script", {"#!/bin/sh", "for f in *.txt; do", "    gzip -9 \"$f\"", "done"}},
    {"Polish table typed with spaces",
     {"Pozycja        Kwota", "czynsz         1200 zł", "media           300 zł",
      "razem          1500 zł"}},
    {"table with bars",
     {"| Imię  | Dział    |", "|-------|----------|", "| Anna  | finanse  |",
      "| Marek | logistyka |"}},
    {"drawing",
     {"+--------+      +--------+", "| klient | ---- | serwer |", "+--------+      +--------+"}},
    {"HTTP headers",
     {"HTTP/1.1 200 OK", "Date: Thu, 17 Dec 2026 13:27:17 GMT", "Server: Apache",
      "Last-Modified: Mon, 14 Dec 2026 08:00:00 GMT", "Accept-Ranges: bytes",
      "Content-Length: 5120", "Content-Type: text/html; charset=UTF-8"}},
    {"list", {"- mleko", "- chleb", "- masło"}},
    {"numbered list", {"1. Sprawdzić umowę.", "2. Wysłać fakturę.", "3. Zamknąć miesiąc."}},
    {"dashes", {"----------"}},
    {"equals", {"=========="}},
    {"stars", {"**********"}},
    {"underscores", {"______________________________"}},
    {"tilde sign-off", {"~Kyle"}},
    {"dashed sign-off", {"-- Kyle"}},
    {"signature", {"-- ", "Jan Kowalski", "Dział Wdrożeń", "tel. 123 456 789"}, true},
    {"closing", {"Pozdrawiam,", "Anna"}, true, true},
    // Sign-offs of a name alone after a sentence, within a paragraph (a
    // quoted message follows at the same depth) and at its end.
    {"name above a forwarded header",
     {"Kyle", "-------- Forwarded Message --------", "Subject: \tRe: backup of the build server",
      "Date: \tThu, 17 Dec 2026 09:12:44 +0100"}},
    {"thanks and a name above an Outlook header",
     {"Thanks", "Anna Nowak", "-----Original Message-----", "From: Tom Baker",
      "Sent: Thursday, December 17, 2026 9:12 AM"}},
    {"closing and name above a forwarded header",
     {"Cheers,", "Kyle", "---------- Forwarded message ---------",
      "From: Marek Ćwik (marek@example.com)"}},
    {"closing above an Outlook header",
     {"Pozdrawiam,", "-----Original Message-----", "From: Jan Kowalski"}},
    {"name at the end", {"Thanks", "Kyle"}, true},
    {"Polish name at the end", {"Dzięki", "Jan Kowalski"}, true},
    // Lines that the sentence above introduces.
    {.kind = "command after like",
     .lines = {"cat /etc/os-release"},
     .introduction = "Something like"},
    {.kind = "command after a colon", .lines = {"make clean all"}, .introduction = "Try this:"},
    {.kind = "command after np.", .lines = {"git status"}, .introduction = "Wpisz np."},
    {.kind = "command after na przykład",
     .lines = {"systemctl status postfix"},
     .introduction = "Sprawdź na przykład"},
    {.kind = "command after for example",
     .lines = {"python3 manage.py migrate"},
     .introduction = "Then run, for example"},
    {.kind = "code after a colon",
     .lines = {"timeout = read_timeout(config)"},
     .introduction = "Change the line to:"},
    {.kind = "code after such as",
     .lines = {"os.path.join(base, name)"},
     .introduction = "Use a function such as"},
    {.kind = "file after e.g.", .lines = {"config.yaml"}, .introduction = "Put it in a file, e.g."},
    {.kind = "path after takim jak",
     .lines = {"~/Dokumenty/faktury/2026"},
     .introduction = "Zapisz je w katalogu takim jak"},
};

std::size_t Uniform(std::mt19937& random, std::size_t low, std::size_t high) {
  return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// The run of markers and spaces a quoted line begins with.
std::string_view LeadingRun(std::string_view line) {
  return line.substr(0, line.find_first_not_of("> "));
}

// A passage of prose that joining must give back whole: wrapped greedily
// and, if format=flowed, not wrapped again. A balancing wrapper's sentence
// ends and a re-wrapped flowed line's rests are kept now and then for want
// of evidence (their own round trip counts those), and a kept break there
// says nothing of the laid-out lines beside it.
WrappedPassage ExactProse(std::mt19937& random, std::string_view ending = {}) {
  for (;;) {
    WrappedPassage passage =
        MakeWrappedPassage(random, {.introducing_words = false, .ending = ending});
    if (!passage.balanced && !passage.flowed_wrapped_again) return passage;
  }
}

// Such a passage quoted with `prefix` and ended by `line_end`: asked of the
// prose generator until it gives one.
WrappedPassage Prose(std::mt19937& random, std::string_view prefix, std::string_view line_end,
                     std::string_view ending = {}) {
  for (;;) {
    WrappedPassage passage = ExactProse(random, ending);
    const bool crlf = passage.quoted.find('\r') != std::string::npos;
    if (LeadingRun(passage.quoted) == prefix && crlf == (line_end == "\r\n")) return passage;
  }
}

// The line of `quoted` that ends or begins it, without its markers.
std::string_view LastLine(std::string_view quoted) {
  quoted.remove_suffix(quoted.ends_with("\r\n") ? 2 : 1);
  const std::string_view line = quoted.substr(quoted.rfind('\n') + 1);
  return line.substr(LeadingRun(line).size());
}
std::string_view FirstLine(std::string_view quoted) {
  const std::string_view line = quoted.substr(0, quoted.find_first_of("\r\n"));
  return line.substr(LeadingRun(line).size());
}

// Whether a line of prose right against a block's field reads as one more
// field of it, as "Fixes: 1234abcd" above "Signed-off-by:" or "Nadawca:"
// under "Temat:" do: joining rightly keeps such a line, so the prose there
// begins and ends otherwise.
bool ReadsAsOneMoreField(std::string_view prose_line, std::string_view field) {
  return BeginsWithNameAndColon(prose_line) && BeginsWithNameAndColon(field);
}

}  // namespace

LaidOutPassage MakeLaidOutPassage(std::mt19937& random) {
  LaidOutPassage passage;
  WrappedPassage prose = ExactProse(random);
  const std::string prefix(LeadingRun(prose.quoted));
  std::string blank_prefix = prefix;
  while (!blank_prefix.empty() && blank_prefix.back() == ' ') blank_prefix.pop_back();
  const std::string line_end = prose.quoted.find('\r') != std::string::npos ? "\r\n" : "\n";

  const std::size_t blocks = Uniform(random, 1, 3);
  // The last line of the block above, when no blank line follows it.
  std::string_view line_above;
  for (std::size_t b = 0;; ++b) {
    const Block* block = nullptr;
    bool blank_before = false;
    std::string_view line_below;
    if (b < blocks) {
      block = &kBlocks[Uniform(random, 0, std::size(kBlocks) - 1)];
      blank_before =
          (Uniform(random, 0, 1) == 1 || block->blank_before) && block->introduction.empty();
      // The prose above ends in the words that introduce the block.
      if (!block->introduction.empty()) {
        prose = Prose(random, prefix, line_end, block->introduction);
      }
      if (!blank_before) line_below = *block->lines.begin();
    }
    while (ReadsAsOneMoreField(FirstLine(prose.quoted), line_above) ||
           ReadsAsOneMoreField(LastLine(prose.quoted), line_below)) {
      prose = Prose(random, prefix, line_end, block == nullptr ? "" : block->introduction);
    }
    passage.shape += "prose: " + prose.shape + "\n";
    passage.quoted += prose.quoted;
    passage.expected += prose.joined;
    if (block == nullptr) break;

    const bool blank_after = Uniform(random, 0, 1) == 1;
    passage.shape += std::string(block->kind) + (blank_before ? ", blank line before" : "") +
                     (blank_after ? ", blank line after" : "") + "\n";
    if (blank_before) {
      passage.quoted += blank_prefix + line_end;
      passage.expected += line_end;
    }
    for (const std::string_view line : block->lines) {
      passage.quoted += prefix + std::string(line) + line_end;
      // The plain rule takes the space after the last marker, where the
      // quote has none of its own.
      std::string_view clean = line;
      if (!prefix.empty() && prefix.back() == '>' && clean.starts_with(' ')) clean.remove_prefix(1);
      passage.expected += std::string(clean) + line_end;
      ++passage.laid_out_lines;
    }
    if (block->ends_passage) break;
    if (blank_after) {
      passage.quoted += blank_prefix + line_end;
      passage.expected += line_end;
    }
    line_above = blank_after ? std::string_view() : *std::prev(block->lines.end());
    prose = Prose(random, prefix, line_end);
  }
  return passage;
}

}  // namespace pryzmol::testing_mail
