/*
 * Runs a table of arguments through TakeCleaningOption and checks both the returned flag and the
 * options left behind.
 */
#include "text/cleaning_option_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace pryzmol {
namespace {

struct Case {
  std::string_view argument;
  std::optional<CleaningOptions> taken;  // nothing: not a cleaning option
};

TEST(TakeCleaningOption, NamesAndClusters) {
  const Case cases[] = {
      {"-a", CleaningOptions{.join_paragraphs = true}},
      {"--zlacz-akapity", CleaningOptions{.join_paragraphs = true}},
      {"-p", CleaningOptions{.markers_at_line_start_only = true}},
      {"--tylko-na-poczatku", CleaningOptions{.markers_at_line_start_only = true}},
      {"-ap", CleaningOptions{true, true}},
      {"-pa", CleaningOptions{true, true}},
      {"-ax", std::nullopt},
      {"-", std::nullopt},
      {"--", std::nullopt},
      {"-h", std::nullopt},
      {"--zlacz", std::nullopt},
      {"a", std::nullopt},
  };
  for (const Case& c : cases) {
    // Declared afresh for each case, because the function only switches options on and an earlier
    // case would show through.
    CleaningOptions options;
    EXPECT_EQ(TakeCleaningOption(c.argument, options), c.taken.has_value()) << c.argument;
    // A refused argument must leave the defaults, so -ax also shows that its valid a is not kept.
    EXPECT_EQ(options, c.taken.value_or(CleaningOptions{})) << c.argument;
  }
}

}  // namespace
}  // namespace pryzmol
