// Refusing, at the question, the rare answer that a data file cannot hold.
#include "loan/storable_text.h"

#include "console/cp437.h"
#include "console/line_input.h"

namespace tresovia {

namespace {

constexpr char kEndOfData = '\x1A';

bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  return text.front() == ' ' || text.back() == ' ' || text.front() == '"' ||
         text.find_first_of(",\r\n") != std::string_view::npos;
}

}  // namespace

bool isStorableText(std::string_view text) {
  if (text.find(kEndOfData) != std::string_view::npos) return false;
  return !needsQuotes(text) || text.find('"') == std::string_view::npos;
}

std::string inputStorableText(console::Console& con, std::string_view prompt, bool questionMark) {
  for (;;) {
    std::string text = console::inputText(con, prompt, questionMark);
    if (isStorableText(text)) return text;
    con.screen.newLine();
    con.screen.write(console::cp437("Caractère Ctrl+Z interdit : ce texte ne se relirait pas"));
    con.screen.newLine();
    con.screen.write(console::cp437("Recommencer depuis le début"));
    con.screen.newLine();
  }
}

}  // namespace tresovia
