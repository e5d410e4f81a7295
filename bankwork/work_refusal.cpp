/*
 * Builds the exit status and French line for a failed run, without printing or exiting itself.
 */
#include "bankwork/work_refusal.h"

#include "console/storage/save_unit.h"
#include "console/text/exit_status.h"

namespace bankwork {

WorkRefusal booksRefusal(const console::RunTimeError& error) {
  const std::string message(console::errorMessage(error.code));
  // The ending of the place tells the two cases apart: a save to be completed at the next start
  // must not be reported as "rien n'est changé", so this test comes first.
  if (error.place.ends_with(console::kFinishedAtNextStart))
    return {console::kExitWorkBooksUnsaved, "sauvegarde interrompue : " + message + " (" +
                                                error.place + ") : lancez tresovia, qui l'achève"};
  return {console::kExitWorkBooksUnsaved, error.place + " : " + message + " ; rien n'est changé"};
}

WorkRefusal printerRefusal(const console::RunTimeError& error) {
  return {console::kExitWorkNotPrinted,
          "impression impossible : " + std::string(console::errorMessage(error.code)) + " (" +
              error.place + ")"};
}

WorkRefusal commandLineRefusal(const std::string& program, const std::string& reason) {
  return {console::kExitRefusedCommandLine, reason + " (" + program + " --help pour l'aide)"};
}

}  // namespace bankwork
