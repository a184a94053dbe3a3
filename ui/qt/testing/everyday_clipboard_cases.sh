# Sourced by the end-to-end clipboard tests on X11 and Wayland: Paste and
# Copy as the user meets them. Each case starts with "abcd" in the text box,
# the caret at its start and "XY" on the clipboard.
# case | keys that place the caret or select | the command keys | the text box afterwards | the clipboard afterwards
everyday_clipboard_cases=(
  "paste at the caret|Right Right|alt+w|abXYcd|XY"
  "paste twice|Right Right|alt+w alt+w|abXYXYcd|XY"
  "Ctrl+V twice|Right Right|ctrl+v ctrl+v|abXYXYcd|XY"
  "Shift+Insert over the selection|Right shift+Right shift+Right|shift+Insert|aXYd|XY"
  "paste over the selection|Right shift+Right shift+Right|alt+w|aXYd|XY"
  "copy with part selected takes the whole text|Right shift+Right|alt+d|abcd|abcd"
  "copy, then paste puts the whole text back|Right shift+Right|alt+d alt+w|abcd|abcd"
)

# Drops from another program. Each case starts with "abcd" in the text box and
# the caret at its start, so text that lands at the caret instead of where it
# was dropped shows; the drop falls right of the first line's end. FILE stands
# for a file holding "XY". The drop's end is the one the drag source heard:
# "ignored" when the program refused the drop.
# case | what the other program drags | the text box afterwards | the drop's end
drop_cases=(
  "a text|text FILE|abcdXY|copy"
  "a file from a file manager|files FILE|abcd|ignored"
  "a picture|image|abcd|ignored"
)
