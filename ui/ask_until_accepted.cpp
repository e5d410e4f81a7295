/*
 * Asks for a text until it would read back unchanged from where it will be stored. askStorableText
 * gives askUntilAccepted the question and the read-back test; that loop calls tellRefusal after
 * each refusal, and wipeRefusal once an answer passes after one.
 */
#include "ui/ask_until_accepted.h"

#include "console/line_input.h"

namespace tresovia {

void tellRefusal(console::Console& con, const QuestionPlace& place,
                 const std::vector<std::string>& complaint) {
  console::Screen& screen = con.screen;
  if (!place.fixed) {
    screen.newLine();
    for (const std::string& line : complaint) {
      screen.write(line);
      screen.newLine();
    }
    return;
  }
  con.speaker.beep();
  int row = place.messageRow;
  for (const std::string& line : complaint) screen.writeAt(row++, place.column, line);
  // The width must not be negative: the cast would turn it into a huge length.
  screen.writeAt(place.row, place.column, std::string(static_cast<std::size_t>(place.width), ' '));
}

void wipeRefusal(console::Console& con, const QuestionPlace& place,
                 const std::vector<std::string>& complaint) {
  if (!place.fixed) return;
  int row = place.messageRow;
  // One blank per byte fits code page 437, where a character is one byte. Pass the complaint that
  // was told: three lines from row 20 clear rows 20 to 22.
  for (const std::string& line : complaint)
    con.screen.writeAt(row++, place.column, std::string(line.size(), ' '));
}

bool readsBackWhole(std::string_view text, TextStore store) {
  return store == TextStore::OwnLine ? console::readsBackOnItsOwnLine(text)
                                     : console::readsBackAsQuotedField(text);
}

std::string askStorableText(console::Console& con, const QuestionPlace& place, TextStore store,
                            const std::vector<std::string>& complaint, std::string_view prompt,
                            console::QuestionMark questionMark) {
  return askUntilAccepted(
      con, place, complaint, [&] { return console::inputText(con, prompt, questionMark); },
      [&](std::string text) -> std::optional<std::string> {
        if (readsBackWhole(text, store)) return text;
        return std::nullopt;
      });
}

}  // namespace tresovia
