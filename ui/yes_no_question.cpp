/*
 * Asks a question through inputText and classifies the reply by exact comparison, so "oui" or an
 * "o" with a space counts as Other.
 */
#include "ui/yes_no_question.h"

#include "console/line_input.h"

namespace tresovia {

YesNo yesNoAnswer(std::string_view answer) {
  if (answer == "o" || answer == "O") return YesNo::Yes;
  if (answer == "n" || answer == "N") return YesNo::No;
  return answer.empty() ? YesNo::Empty : YesNo::Other;
}

YesNo askYesNo(console::Console& con, std::string_view prompt, console::QuestionMark questionMark) {
  return yesNoAnswer(console::inputText(con, prompt, questionMark));
}

}  // namespace tresovia
