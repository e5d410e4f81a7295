// One question asked again until its answer is accepted, with the refusal
// told either below the question or at a fixed place.
//
// Used for answers a data file could not hold (a text that would not read
// back whole) and for answers that name nothing (a month outside 1 to 12):
// such an answer is refused where it is typed, so nothing is lost later.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"

namespace tresovia {

// Where the question stands and where a refusal is told.
struct QuestionPlace {
  // false: asked at the cursor; a refusal is told on the rows below the
  // answer, as line input tells a refused line (an empty row, each line of
  // the complaint), and the question is asked again under it.
  // true: asked at (row, column) each time; a refusal beeps, tells line k of
  // the complaint at (messageRow + k, column) and blanks `width` columns of
  // the question row from `column`; once an answer is accepted after a
  // refusal, the complaint is wiped with blanks.
  bool fixed = false;
  int row = 1;
  int column = 1;
  int width = 0;
  int messageRow = 1;
};

inline constexpr QuestionPlace kBelowTheQuestion{};

// Tells a refusal at `place` (beep, complaint, blanked question row; or the
// lines below the answer).
void tellRefusal(console::Console& con, const QuestionPlace& place,
                 const std::vector<std::string>& complaint);

// Wipes at a fixed `place` the complaint told there; nothing below the question.
void wipeRefusal(console::Console& con, const QuestionPlace& place,
                 const std::vector<std::string>& complaint);

// Asks with `ask()` (at `place`) until `accept(answer)` gives a value, and
// returns that value. `complaint` holds the code-page-437 lines of the
// refusal. `ask` and `accept` are called in turn, nothing is kept of them.
template <class Ask, class Accept>
auto askUntilAccepted(console::Console& con, const QuestionPlace& place,
                      const std::vector<std::string>& complaint, Ask ask, Accept accept) {
  bool refused = false;
  while (true) {
    if (place.fixed) con.screen.moveTo(place.row, place.column);
    auto accepted = accept(ask());
    if (accepted) {
      if (refused) wipeRefusal(con, place, complaint);
      return *accepted;
    }
    refused = true;
    tellRefusal(con, place, complaint);
  }
}

// Where a typed text is going to be stored.
enum class TextStore {
  OwnLine,      // alone on its line, written with RecordFile::writeTextItem
  QuotedField,  // one field of a quoted line, written with RecordFile::writeQuoted
};

// True when `text` stored in `store` reads back as the same text.
bool readsBackWhole(std::string_view text, TextStore store);

// A text asked with inputText(prompt, questionMark) at `place` until it
// reads back whole from `store`; returns the accepted text.
std::string askStorableText(console::Console& con, const QuestionPlace& place, TextStore store,
                            const std::vector<std::string>& complaint, std::string_view prompt,
                            console::QuestionMark questionMark);

}  // namespace tresovia
