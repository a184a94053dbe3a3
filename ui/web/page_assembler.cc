// Builds the page at build time: fills the page's template with what the
// shared design says (title, places, sizes, captions, access keys, tab order,
// font, the About box) and the program's name and description, and inlines
// the scripts, so that the page is one file and no place or caption is
// written twice.
//
//   page_assembler DESCRIPTION TEMPLATE CORE_SCRIPT CORE_WASM GLUE_SCRIPT OUTPUT
//   page_assembler --site DESCRIPTION TEMPLATE CORE_SCRIPT CORE_WASM GLUE_SCRIPT FOLDER
//
// The second writes the same page as FOLDER/index.html for a web site, with
// its web app manifest (FOLDER/manifest.webmanifest) beside it; the site's
// icons and service worker are the build's.
#include <cstddef>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "ui/fixed_texts.h"
#include "ui/main_window_design.h"

namespace {

using pryzmol::ui::Command;
using pryzmol::ui::ControlDesign;
using pryzmol::ui::ControlKind;
using pryzmol::ui::kMainWindow;

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::kFormat:
      return "format";
    case Command::kPaste:
      return "paste";
    case Command::kCopy:
      return "copy";
    case Command::kAbout:
      return "about";
    case Command::kExit:
      return "exit";
    case Command::kNone:
      break;
  }
  return "";
}

// The letter after '&', which the caption underlines and Alt presses; a
// caption's letters are ASCII, and so is every access key of the design.
char AccessLetter(std::string_view caption) {
  const auto amp = caption.find('&');
  if (amp == std::string_view::npos || amp + 1 >= caption.size()) return 0;
  const char letter = caption[amp + 1];
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

std::string CaptionMarkup(std::string_view caption) {
  const auto amp = caption.find('&');
  if (amp == std::string_view::npos || amp + 1 >= caption.size()) return Escaped(caption);
  return Escaped(caption.substr(0, amp)) + "<u>" + Escaped(caption.substr(amp + 1, 1)) + "</u>" +
         Escaped(caption.substr(amp + 2));
}

std::string Quoted(std::string_view family) {
  return "\"" + std::string(family) + "\"";
}

std::string DesignCss() {
  std::ostringstream css;
  const auto& font = kMainWindow.font;
  css << ":root{--client-width:" << kMainWindow.client_width
      << "px;--client-height:" << kMainWindow.client_height
      << "px;--design-font:" << font.pixel_height << "px " << Quoted(font.face);
  for (const std::string_view fallback : font.fallbacks) css << "," << Quoted(fallback);
  css << ",sans-serif}\n";
  for (const ControlDesign& control : kMainWindow.controls) {
    css << "#" << control.name << "{left:" << control.place.left << "px;top:" << control.place.top
        << "px;width:" << control.place.width << "px;height:" << control.place.height << "px}\n";
  }
  return css.str();
}

// In tab order, which on a page is the order of the document.
std::string WindowMarkup() {
  std::ostringstream html;
  for (const ControlDesign& control : pryzmol::ui::ControlsInTabOrder(kMainWindow)) {
    if (control.kind == ControlKind::kMemo) {
      html << "<textarea id=\"" << control.name << "\" class=\"control\" aria-label=\""
           << Escaped(pryzmol::ui::kTextBoxName)
           << "\" spellcheck=\"false\" autocomplete=\"off\" autocapitalize=\"off\"></textarea>\n";
      continue;
    }
    html << "<button type=\"button\" id=\"" << control.name << "\" class=\"control\"";
    if (const char letter = AccessLetter(control.caption)) {
      const char upper =
          letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
      html << " accesskey=\"" << letter << "\" aria-keyshortcuts=\"Alt+" << upper << "\"";
    }
    html << " data-command=\"" << CommandName(control.on_click) << "\">"
         << CaptionMarkup(control.caption) << "</button>\n";
  }
  return html.str();
}

std::string AboutMarkup() {
  std::string lines = Escaped(pryzmol::ui::AboutText("\n"));
  std::string html = "<h1 id=\"about-title\">" + Escaped(pryzmol::ui::kApplicationTitle) +
                     "</h1>\n<p id=\"about-text\">";
  for (const char c : lines) {
    if (c == '\n') {
      html += "<br>";
    } else {
      html += c;
    }
  }
  return html + "</p>\n";
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    unsigned group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63u] : '=';
    }
  }
  return out;
}

// What the site's page adds to the page: its policy also lets it load the
// site's own files (the manifest, the icons, the service worker), nothing
// from elsewhere; the worker keeps those files for offline use. A page
// opened from disk has none of this: a browser runs no service worker there.
constexpr std::string_view kSitePolicy = "; img-src 'self'; manifest-src 'self'; worker-src 'self'";
constexpr std::string_view kSiteHead = R"(
<!-- On a web site the page also loads its own files, and nothing from
     elsewhere: its manifest, its icons and the service worker that keeps
     them for offline use wherever the browser runs one. The page works
     without it. -->
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">
<link rel="apple-touch-icon" href="icon-192.png">
<script>
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
</script>)";

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;  // UTF-8 as it is: JSON's own encoding
    }
  }
  return out + "\"";
}

// Relative addresses throughout, so that the site works from any folder of
// any host.
std::string Manifest(std::string_view description) {
  std::ostringstream json;
  json << "{\n"
       << "  \"name\": " << JsonString(pryzmol::ui::kApplicationTitle) << ",\n"
       << "  \"short_name\": " << JsonString(pryzmol::ui::kApplicationTitle) << ",\n"
       << "  \"description\": " << JsonString(description) << ",\n"
       << "  \"lang\": \"pl\",\n"
       << "  \"dir\": \"ltr\",\n"
       << "  \"start_url\": \"./\",\n"
       << "  \"scope\": \"./\",\n"
       << "  \"display\": \"standalone\",\n"
       << "  \"icons\": [\n";
  const char* separator = "";
  for (const int size : {192, 512}) {
    json << separator << "    {\"src\": \"icon-" << size << ".png\", \"sizes\": \"" << size << "x"
         << size << "\", \"type\": \"image/png\"}";
    separator = ",\n";
  }
  json << "\n  ]\n}\n";
  return json.str();
}

bool ReadFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

// Puts `value` where `mark` stands; the template has each mark exactly once.
bool Fill(std::string& page, std::string_view mark, std::string_view value) {
  const auto at = page.find(mark);
  if (at == std::string::npos || page.find(mark, at + 1) != std::string::npos) {
    std::cerr << "page_assembler: the template must hold " << mark << " exactly once\n";
    return false;
  }
  page.replace(at, mark.size(), value);
  return true;
}

bool WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "page_assembler: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool site = argc == 8 && std::string_view(argv[1]) == "--site";
  if (argc != 7 && !site) {
    std::cerr << "usage: page_assembler DESCRIPTION TEMPLATE CORE_SCRIPT CORE_WASM GLUE_SCRIPT "
                 "OUTPUT\n"
                 "       page_assembler --site DESCRIPTION TEMPLATE CORE_SCRIPT CORE_WASM "
                 "GLUE_SCRIPT FOLDER\n";
    return 2;
  }
  const std::string_view description = argv[site ? 2 : 1];
  char** paths = site ? argv + 3 : argv + 2;
  std::string page, core, wasm, glue;
  for (const auto& [path, text] : {std::pair<const char*, std::string*>{paths[0], &page},
                                   {paths[1], &core},
                                   {paths[2], &wasm},
                                   {paths[3], &glue}}) {
    if (!ReadFile(path, *text)) {
      std::cerr << "page_assembler: cannot read " << path << "\n";
      return 1;
    }
  }
  // An inline script ends at the first "</script"; neither script may hold one.
  for (const std::string* script : {&core, &glue}) {
    if (script->find("</script") != std::string::npos) {
      std::cerr << "page_assembler: a script holds </script and cannot be inlined\n";
      return 1;
    }
  }
  // The scripts and the WebAssembly last, the core's loader at the very end,
  // so that no mark is looked for inside them but the glue.
  if (!Fill(page, "<!--site:policy-->", site ? kSitePolicy : "") ||
      !Fill(page, "<!--site:head-->", site ? kSiteHead : "") ||
      !Fill(page, "<!--design:title-->", Escaped(kMainWindow.caption)) ||
      !Fill(page, "<!--design:description-->", Escaped(description)) ||
      !Fill(page, "<!--design:name-->", Escaped(pryzmol::ui::kApplicationTitle)) ||
      !Fill(page, "/*design:css*/", DesignCss()) ||
      !Fill(page, "<!--design:window-->", WindowMarkup()) ||
      !Fill(page, "<!--design:about-->", AboutMarkup()) ||
      !Fill(page, "<!--design:out-of-memory-->",
            Escaped(pryzmol::ui::ErrorMessage(std::make_exception_ptr(std::bad_alloc())))) ||
      !Fill(page, "<!--script:glue-->", glue) ||
      !Fill(page, "<!--data:core-wasm-->", Base64(wasm)) ||
      !Fill(page, "<!--script:core-->", core)) {
    return 1;
  }
  if (!site) return WriteFile(paths[4], page) ? 0 : 1;
  const std::string folder = paths[4];
  return WriteFile(folder + "/index.html", page) &&
                 WriteFile(folder + "/manifest.webmanifest", Manifest(description))
             ? 0
             : 1;
}
