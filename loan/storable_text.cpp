// Refusing, at the question, the rare answer that a data file cannot hold.
#include "loan/storable_text.h"

#include "console/cp437.h"
#include "console/line_input.h"

namespace tresovia {

std::string inputStorableText(console::Console& con, std::string_view prompt, bool questionMark) {
  for (;;) {
    std::string text = console::inputText(con, prompt, questionMark);
    if (console::readsBackOnItsOwnLine(text)) return text;
    con.screen.newLine();
    con.screen.write(console::cp437("Caractère Ctrl+Z interdit : ce texte ne se relirait pas"));
    con.screen.newLine();
    con.screen.write(console::cp437("Recommencer depuis le début"));
    con.screen.newLine();
  }
}

}  // namespace tresovia
