/*
 * Runs the quote-mark filter from its arguments to its exit code. The arguments become a list of
 * inputs and a set of options, or settle the run at once with a message. The inputs are then
 * copied in order to standard output through one shared state, and the cleaner, if options chose
 * it, is finished after the last. Unreadable inputs are reported and passed over, while a failed
 * write ends the run.
 */
#include "cli/filter_program.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "cli/byte_io.h"
#include "cli/messages.h"
#include "cli/strip_stream.h"
#include "text/cleaning_option_arguments.h"
#include "text/quoted_text_cleaner.h"
#include "text/strip_quote_marks_stream.h"

namespace pryzmol::cli {
namespace {

// A file that really has this name can be given as "./-".
constexpr std::string_view kStandardInputName = "-";

struct Parsed {
  std::vector<std::string> inputs;
  CleaningOptions options;
  int exit_now = -1;  // set when the arguments alone settle the run
};

// Arguments are taken in order and the first decisive one wins: help before an unknown option
// exits with success, after it the usage error comes first. Options may follow file names. After
// "--" a name such as "-a" is an input.
Parsed ParseArguments(std::span<const std::string> arguments) {
  Parsed parsed;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    // A lone "-" has size 1 and so counts as an input.
    const bool looks_like_option = !options_ended && argument.size() > 1 && argument.front() == '-';
    if (!looks_like_option) {
      parsed.inputs.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      WriteText(kStandardOutput, HelpText());
      return {{}, {}, kExitOk};
    } else if (argument == "--version") {
      WriteText(kStandardOutput, VersionText());
      return {{}, {}, kExitOk};
    } else if (!TakeCleaningOption(argument, parsed.options)) {
      WriteText(kStandardError, UnknownOption(argument));
      return {{}, {}, kExitUsage};
    }
  }
  if (parsed.inputs.empty()) parsed.inputs.emplace_back(kStandardInputName);
  return parsed;
}

}  // namespace

int RunFilterProgram(std::span<const std::string> arguments) {
  const Parsed parsed = ParseArguments(arguments);
  if (parsed.exit_now >= 0) return parsed.exit_now;

  // One state for all inputs: they form one text, as with cat. Without
  // options the plain rule runs in fixed buffers; with them the cleaner
  // decides at each line end.
  const bool plain = parsed.options == CleaningOptions{};
  const auto in_buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  // The cleaning path collects its output in `cleaned`, so it needs no output buffer.
  const auto out_buffer = std::make_unique_for_overwrite<char[]>(plain ? kChunkBytes : 0);
  QuoteMarkStripper stripper;
  QuotedTextCleaner<char> cleaner(parsed.options);
  std::string cleaned;
  auto copy = [&](int fd) {
    if (plain) {
      return StripStream(fd, kStandardOutput, stripper, {in_buffer.get(), kChunkBytes},
                         {out_buffer.get(), kChunkBytes});
    }
    return CleanStream(fd, kStandardOutput, cleaner, {in_buffer.get(), kChunkBytes}, cleaned);
  };
  // The reader went away (`| head`): it has all it wanted, nothing to say.
  auto write_failed = [](const StreamStatus& status, int exit_code) {
    // The code so far is kept, so an earlier input that failed to open still makes the run fail.
    if (status.error == EPIPE) return exit_code;
    WriteText(kStandardError, CannotWrite(ErrorText(status.error)));
    return kExitFailure;
  };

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
    const StreamStatus status = copy(fd);
    // Standard input was not opened here, so it is left open.
    if (fd != kStandardInput) Close(fd);
    // What was copied before the read failed stays in the output, and the next input continues
    // from the same state.
    if (status.outcome == StreamStatus::kReadFailed) {
      WriteText(kStandardError, CannotRead(input, ErrorText(status.error)));
      exit_code = kExitFailure;
    } else if (status.outcome == StreamStatus::kWriteFailed) {
      return write_failed(status, exit_code);
    }
  }
  // The cleaner may still hold a last line, waiting to see what follows. It is flushed here, after
  // all inputs, because flushing between files would break a paragraph that runs across them.
  if (!plain) {
    const StreamStatus status = FinishCleaning(kStandardOutput, cleaner, cleaned);
    if (status.outcome == StreamStatus::kWriteFailed) return write_failed(status, exit_code);
  }
  return exit_code;
}

}  // namespace pryzmol::cli
