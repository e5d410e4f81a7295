// The screen a terminal shows, read by the small emulator, against the
// program's screen model.
#pragma once

#include <string>

#include "console/terminal/screen.h"
#include "tests/support/vt_screen.h"

namespace testing_support {

// Compares every glyph and the colours the eye sees (the foreground only
// where a glyph is drawn) of the 80 x 25 screen shown from (top, left).
// Returns "" when they match, else the first differences.
std::string compareWithModel(const vt::VtScreen& shown, const console::Screen& model, int top = 1,
                             int left = 1);

}  // namespace testing_support
