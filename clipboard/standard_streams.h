// For a process that goes on serving the clipboard after whoever started it
// has moved on.
#ifndef PRYZMOL_CLIPBOARD_STANDARD_STREAMS_H_
#define PRYZMOL_CLIPBOARD_STANDARD_STREAMS_H_

namespace pryzmol::clipboard {

// Points standard input, output and error at /dev/null, so that the process
// holds no pipe or terminal of its starter open and prints nothing.
void SilenceStandardStreams();

}  // namespace pryzmol::clipboard

#endif  // PRYZMOL_CLIPBOARD_STANDARD_STREAMS_H_
