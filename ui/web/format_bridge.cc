// The page's way into the Format decision. The page copies the text box's
// UTF-16 code units straight into the input buffer and reads the result's
// units straight out of wasm memory: no re-encoding on either way.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "ui/format_command.h"

namespace {

std::unique_ptr<char16_t[]> input;
std::optional<std::u16string> result;

// The page's two options, as bits of pw_format's second argument.
constexpr int kJoinParagraphs = 1;
constexpr int kMarkersAtLineStartOnly = 2;

}  // namespace

extern "C" {

// Room for `units` code units, uninitialised: the page overwrites all of them.
// Null when the memory cannot grow that far.
EMSCRIPTEN_KEEPALIVE char16_t* pw_input_buffer(std::size_t units) {
  input.reset(new (std::nothrow) char16_t[units == 0 ? 1 : units]);
  return input.get();
}

// 1 when the text box is to be replaced, with the result at pw_result_data()
// for pw_result_units() units; 0 when it stays as it is.
EMSCRIPTEN_KEEPALIVE int pw_format(std::size_t units, int options) {
  result = pryzmol::ui::FormattedText(
      std::u16string_view(input.get(), units),
      {.join_paragraphs = (options & kJoinParagraphs) != 0,
       .markers_at_line_start_only = (options & kMarkersAtLineStartOnly) != 0});
  return result ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char16_t* pw_result_data() {
  return result ? result->data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t pw_result_units() {
  return result ? result->size() : 0;
}

// Hands the memory of both texts back once the page has its copy: a 10 MB
// text holds 40 MB here, which the page has no further use for.
EMSCRIPTEN_KEEPALIVE void pw_release() {
  result.reset();
  input.reset();
}

}  // extern "C"
