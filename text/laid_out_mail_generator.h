// Random passages of quoted mail that mix wrapped prose with blocks a person
// or a program laid out line by line: header blocks of several mail
// programs (English and Polish), patches, shell sessions, compiler and log
// lines, code, tables, drawings, lists, footers, separators, signatures and
// sign-offs, names alone after a sentence, and commands, code lines and
// paths under the sentence that introduces them. For the tests and the fuzz
// target of joining: every line of a block must come back as its own line,
// and the prose around it joined (prose of the kinds joining always gives
// back whole). Test-only.
#ifndef PRYZMOL_TEXT_LAID_OUT_MAIL_GENERATOR_H_
#define PRYZMOL_TEXT_LAID_OUT_MAIL_GENERATOR_H_

#include <cstddef>
#include <random>
#include <string>

namespace pryzmol::testing_mail {

struct LaidOutPassage {
  std::string quoted;    // as the mail holds it, in UTF-8
  std::string expected;  // the prose joined, each laid-out line on its own
  std::string shape;     // how it was made, for a failure's message
  std::size_t laid_out_lines = 0;
};

LaidOutPassage MakeLaidOutPassage(std::mt19937& random);

}  // namespace pryzmol::testing_mail

#endif  // PRYZMOL_TEXT_LAID_OUT_MAIL_GENERATOR_H_
