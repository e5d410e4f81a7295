// The yes/no questions ("O/N"): what an answer means.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/line_input.h"

namespace tresovia {

// "o" or "O" is yes, "n" or "N" no; the empty answer and any other text are
// kept apart, since a question may treat an empty answer as a no.
enum class YesNo { Yes, No, Empty, Other };

YesNo yesNoAnswer(std::string_view answer);

// Asks `prompt` with inputText(prompt, questionMark) at the cursor, in the
// current colours, and gives the meaning of the answer.
YesNo askYesNo(console::Console& con, std::string_view prompt, console::QuestionMark questionMark);

}  // namespace tresovia
