/*
 * Writes the reason for a stop on the screen, then both reports share finishReport, which waits
 * for a key and only afterwards abandons the open files.
 */
#include "console/fatal_error.h"

#include "console/text/cp437.h"

namespace console {

namespace {

// Long enough to catch the keys typed just before the failure.
constexpr double kSettleMs = 300;

void finishReport(Console& con) {
  con.screen.newLine();
  con.screen.write(cp437("Appuyez sur une touche pour retourner au système"));
  // The pause comes before the discard so that keys typed during it are thrown away too.
  con.clock.pause(kSettleMs);
  con.keyboard.discardPending();
  con.keyboard.waitKey();
  con.screen.newLine();
  con.files.abandonAll();
}

}  // namespace

void reportFatalError(Console& con, const RunTimeError& error) {
  Screen& screen = con.screen;
  screen.newLine();
  std::string line = cp437(errorMessage(error.code));
  // An error without a place gets no empty brackets.
  if (!error.place.empty()) line += " (" + cp437(error.place) + ")";
  screen.write(line);
  screen.newLine();
  finishReport(con);
}

void reportBreak(Console& con) {
  con.screen.write("*Rupture*");
  finishReport(con);
}

}  // namespace console
