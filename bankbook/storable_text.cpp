/*
 * Asks for a text until the file it is meant for can give it back unchanged. The chosen store
 * decides which read-back check applies, and the question loop repeats on its result.
 */
#include "bankbook/storable_text.h"

#include "console/cp437.h"
#include "console/line_input.h"

namespace tresovia {

bool readsBackWhole(std::string_view text, TextStore store) {
  return store == TextStore::OwnLine ? console::readsBackOnItsOwnLine(text)
                                     : console::readsBackAsQuotedField(text);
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
        // One character is one byte in code page 437, so the size of the complaint is also the
        // number of columns to blank.
        screen.write(std::string(refusedTextMessage().size(), ' '));
      }
      return text;
    }
    refused = true;
    con.speaker.beep();
    screen.moveTo(messageRow, column);
    screen.write(refusedTextMessage());
    screen.moveTo(row, column);
    // The next inputText starts on a blank row. `width` must not be negative: the cast would make
    // it a huge length.
    screen.write(std::string(static_cast<std::size_t>(width), ' '));
  }
}

}  // namespace tresovia
