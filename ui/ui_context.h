// What every dialogue and screen of the subsystems works with: the console it
// draws on and reads keys from, and the colour table whose current scheme
// gives the colour of each role.
//
// A context only refers to them; both must outlive it. The colours are read
// afresh at every call, so a scheme change shows at once.
#pragma once

#include "console/console.h"
#include "ui/colours.h"

namespace tresovia {

struct UiContext {
  console::Console& con;
  const ColourTable& colours;

  // The current scheme's colour of `r`.
  int role(Role r) const { return colours.roleColour(r); }
};

}  // namespace tresovia
