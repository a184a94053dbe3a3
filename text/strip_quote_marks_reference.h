// The removal as first described, step by step, for tests and the fuzz target
// to compare the fast code against. Slow on purpose: no cleverness to share a
// fault with the kernels.
#ifndef PRYZMOL_TEXT_STRIP_QUOTE_MARKS_REFERENCE_H_
#define PRYZMOL_TEXT_STRIP_QUOTE_MARKS_REFERENCE_H_

#include <string>
#include <string_view>

namespace pryzmol::testing_reference {

// A writable copy in which the space after each '>' is overwritten with a
// drop mark (code 3), then a scan that keeps everything but '>' and drop
// marks. Positions count from 1, as there.
std::string StripByDropMarks(std::string_view input);

}  // namespace pryzmol::testing_reference

#endif  // PRYZMOL_TEXT_STRIP_QUOTE_MARKS_REFERENCE_H_
