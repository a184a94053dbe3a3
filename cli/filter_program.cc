#include "cli/filter_program.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "cli/byte_io.h"
#include "cli/messages.h"
#include "cli/strip_stream.h"
#include "text/strip_quote_marks_stream.h"

namespace pryzmol::cli {
namespace {

constexpr std::string_view kStandardInputName = "-";

struct Parsed {
  std::vector<std::string> inputs;
  int exit_now = -1;  // set when the arguments alone settle the run
};

Parsed ParseArguments(std::span<const std::string> arguments) {
  Parsed parsed;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    const bool looks_like_option = !options_ended && argument.size() > 1 && argument.front() == '-';
    if (!looks_like_option) {
      parsed.inputs.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      WriteText(kStandardOutput, HelpText());
      return {{}, kExitOk};
    } else if (argument == "--version") {
      WriteText(kStandardOutput, VersionText());
      return {{}, kExitOk};
    } else {
      WriteText(kStandardError, UnknownOption(argument));
      return {{}, kExitUsage};
    }
  }
  if (parsed.inputs.empty()) parsed.inputs.emplace_back(kStandardInputName);
  return parsed;
}

}  // namespace

int RunFilterProgram(std::span<const std::string> arguments) {
  const Parsed parsed = ParseArguments(arguments);
  if (parsed.exit_now >= 0) return parsed.exit_now;

  const auto in_buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  const auto out_buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  QuoteMarkStripper stripper;  // one for all inputs: they form one text, as with cat
  int exit_code = kExitOk;
  for (const std::string& input : parsed.inputs) {
    int fd = kStandardInput;
    if (input != kStandardInputName) {
      int error = 0;
      fd = OpenForReading(input, error);
      if (fd < 0) {
        // Like cat: report, go on with the others, fail at the end.
        WriteText(kStandardError, CannotOpen(input, ErrorText(error)));
        exit_code = kExitFailure;
        continue;
      }
    }
    const StreamStatus status =
        StripStream(fd, kStandardOutput, stripper, {in_buffer.get(), kChunkBytes},
                    {out_buffer.get(), kChunkBytes});
    if (fd != kStandardInput) Close(fd);
    if (status.outcome == StreamStatus::kReadFailed) {
      WriteText(kStandardError, CannotRead(input, ErrorText(status.error)));
      exit_code = kExitFailure;
    } else if (status.outcome == StreamStatus::kWriteFailed) {
      // The reader went away (`| head`): it has all it wanted, nothing to say.
      if (status.error == EPIPE) return exit_code;
      WriteText(kStandardError, CannotWrite(ErrorText(status.error)));
      return kExitFailure;
    }
  }
  return exit_code;
}

}  // namespace pryzmol::cli
