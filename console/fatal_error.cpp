#include "console/fatal_error.h"

#include <string_view>

#include "console/text/cp437.h"

namespace console {

namespace {

// Long enough to catch the keys typed just before the failure.
constexpr double kSettleMs = 300;

// The last line of the report: where its key goes.
std::string_view lastLine(AfterReport after) {
  return after == AfterReport::BackToMenu
             ? "Appuyez sur une touche pour retourner au menu principal"
             : "Appuyez sur une touche pour retourner au système";
}

void finishReport(Console& con, AfterReport after) {
  con.screen.newLine();
  con.screen.write(cp437(lastLine(after)));
  con.clock.pause(kSettleMs);
  con.keyboard.discardPending();
  con.keyboard.waitKey();
  con.screen.newLine();
  con.files.abandonAll();
}

}  // namespace

void reportFatalError(Console& con, const RunTimeError& error, AfterReport after) {
  Screen& screen = con.screen;
  screen.newLine();
  std::string line = cp437(errorMessage(error.code));
  if (!error.place.empty()) line += " (" + cp437(error.place) + ")";
  screen.write(line);
  screen.newLine();
  finishReport(con, after);
}

void reportBreak(Console& con) {
  con.screen.write("*Rupture*");
  finishReport(con, AfterReport::EndOfRun);
}

}  // namespace console
