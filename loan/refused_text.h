// The complaint the loan module shows when a typed text is refused because
// its file could not give it back as typed (in practice one holding a byte
// 26, typed as Ctrl+Z, which ends a file's data). It is told below the
// question, as line input tells a refused line, and the question is asked
// again under it (ui/ask_until_accepted.h).
#pragma once

#include <string>
#include <vector>

#include "console/text/cp437.h"

namespace tresovia {

// The two French lines (code page 437).
inline std::vector<std::string> loanRefusedText() {
  return {console::cp437("Caractère Ctrl+Z interdit : ce texte ne se relirait pas"),
          console::cp437("Recommencer depuis le début")};
}

}  // namespace tresovia
