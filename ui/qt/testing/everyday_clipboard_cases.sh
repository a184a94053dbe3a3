# Sourced by the end-to-end clipboard tests on X11 and Wayland: Paste and
# Copy as the user meets them. Each case starts with "abcd" in the text box,
# the caret at its start and "XY" on the clipboard.
# case | keys that place the caret or select | the command keys | the text box afterwards | the clipboard afterwards
everyday_clipboard_cases=(
  "paste at the caret|Right Right|alt+w|abXYcd|XY"
  "paste twice|Right Right|alt+w alt+w|abXYXYcd|XY"
  "paste over the selection|Right shift+Right shift+Right|alt+w|aXYd|XY"
  "copy with part selected takes the whole text|Right shift+Right|alt+d|abcd|abcd"
  "copy, then paste puts the whole text back|Right shift+Right|alt+d alt+w|abcd|abcd"
)
