// The headless run the subsystem tests share: a fresh data folder, a scripted
// terminal, the console on them, and the colour table filled in scheme 6, as
// a run holds them before the saved scheme is read.
//
// Members are made in the order written, so a base class listed before this
// one (such as one clearing a setting of the environment) acts before the
// console is made.
#pragma once

#include "console/console.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"
#include "ui/colours.h"
#include "ui/ui_context.h"

namespace testing_support {

inline tresovia::ColourTable builtInColours() {
  tresovia::ColourTable table;
  tresovia::loadColourTable(table);
  return table;
}

struct HeadlessRun {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con{terminal, dir.path()};
  tresovia::ColourTable colours = builtInColours();

  // What the dialogues and screens are handed.
  tresovia::UiContext ui() { return {con, colours}; }
  // The current scheme's colour of `r`.
  int role(tresovia::Role r) const { return colours.roleColour(r); }
};

}  // namespace testing_support
