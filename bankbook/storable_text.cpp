#include "bankbook/storable_text.h"

#include "console/cp437.h"
#include "console/line_input.h"

namespace tresovia {

namespace {

constexpr char kQuote = '"';
constexpr char kEndOfData = 26;

// True when a plain line of `text` would not read back as the same text, so
// that writeTextItem has to put it between quotes.
bool needsQuotesOnOwnLine(std::string_view text) {
  if (text.empty()) return false;
  return text.front() == ' ' || text.back() == ' ' || text.front() == kQuote ||
         text.find_first_of(",\r\n") != std::string_view::npos;
}

}  // namespace

bool readsBackWhole(std::string_view text, TextStore store) {
  if (text.find(kEndOfData) != std::string_view::npos) return false;
  bool quoted = store == TextStore::QuotedField || needsQuotesOnOwnLine(text);
  return !quoted || text.find(kQuote) == std::string_view::npos;
}

std::string refusedTextMessage() {
  return console::cp437("Caractère refusé (guillemet ou Ctrl+Z) : recommencez");
}

std::string inputStorableText(console::Console& con, TextStore store, int row, int column,
                              int width, int messageRow, std::string_view prompt,
                              bool questionMark) {
  console::Screen& screen = con.screen;
  bool refused = false;
  while (true) {
    screen.moveTo(row, column);
    std::string text = console::inputText(con, prompt, questionMark);
    if (readsBackWhole(text, store)) {
      if (refused) {
        screen.moveTo(messageRow, column);
        screen.write(std::string(refusedTextMessage().size(), ' '));
      }
      return text;
    }
    refused = true;
    con.speaker.beep();
    screen.moveTo(messageRow, column);
    screen.write(refusedTextMessage());
    screen.moveTo(row, column);
    screen.write(std::string(static_cast<std::size_t>(width), ' '));
  }
}

}  // namespace tresovia
