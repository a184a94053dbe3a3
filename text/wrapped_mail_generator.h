// Random passages of mail the way mail programs write them, with the prose
// they hold, for tests and the fuzz target of joining: paragraphs of Polish
// and English words wrapped at 60 to 80 characters, greedily as most mail
// programs do or to the least raggedness as fmt and par do, quoted at
// depth 1 to 3, sometimes wrapped again by the replying program, sometimes
// with one stray trailing space, sometimes in format=flowed (and that, too,
// sometimes wrapped again). Test-only.
#ifndef PRYZMOL_TEXT_WRAPPED_MAIL_GENERATOR_H_
#define PRYZMOL_TEXT_WRAPPED_MAIL_GENERATOR_H_

#include <random>
#include <string>
#include <string_view>

namespace pryzmol::testing_mail {

struct WrappedPassage {
  std::string quoted;     // as the mail holds it, in UTF-8
  std::string joined;     // its paragraphs, each on one line, blank lines between
  std::string shape;      // how it was made, for a failure's message
  bool balanced = false;  // wrapped to the least raggedness, not greedily
  bool flowed_wrapped_again = false;
};

struct ProseChoices {
  // Now and then "like", "such as", "e.g.", "np." and the like inside a
  // sentence, so that a line may end in one and the next carry the
  // sentence on.
  bool introducing_words = false;
  // Words the last paragraph ends in, after its last sentence ("Something
  // like", "Try this:"), for a line of its own to follow.
  std::string_view ending;
};

// Without choices, the same passages for the same random numbers as ever.
WrappedPassage MakeWrappedPassage(std::mt19937& random, const ProseChoices& choices = {});

// "Od: ", "Signed-off-by: ", "Anna: ": a capitalised name and a colon, as
// a header's field and now and then a line of prose begin (a log's
// "WARNING:" is none).
bool BeginsWithNameAndColon(std::string_view line);

// One paragraph of the same prose on one line, without its line end: for
// feeding other wrapping programs.
std::string MakeProseParagraph(std::mt19937& random);

}  // namespace pryzmol::testing_mail

#endif  // PRYZMOL_TEXT_WRAPPED_MAIL_GENERATOR_H_
