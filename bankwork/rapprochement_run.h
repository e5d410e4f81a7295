// One run of tresovia_rapprochement in its data folder, once its command
// line is read:
//   tresovia_rapprochement --compte N[=NUMERO] [--solde-initial X]
//                          [--solde-final Y] [--pointer] [--csv] [--imprimer] FICHIER
// The statement FICHIER, in any form the import reads, is read whole and
// checked first, its account NUMERO chosen when it holds several
// (bankwork/reconciled_statement.h); its movements must be of one calendar
// year. The balances are those given, else those the statement states,
// else the closing one is computed from the opening one (zero when neither
// given nor stated) and the movements. The book's entries of account N in the months from its
// first movement's to its last's, and those of earlier months still open
// (not in pointage.dat, from the first month that has an entry of N
// reconciled), are matched with its movements (bankwork/reconciliation.h)
// and the reconciliation statement written (bankwork/reconciliation_report.h).
// A statement none of whose movements is in account N while some are in
// another account is refused as that account's. With --pointer, the matched
// entries not yet reconciled are added to pointage.dat at the date of the
// statement's last movement, as one save; otherwise, and always for the
// month files, nothing is written. The folder's lock is held for the whole
// run; a run that only reads refuses a folder whose interrupted save
// tresovia has still to finish. The movements of the statement are held
// while they are matched (a statement is a month or so of one account).
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

#include "console/command_line.h"

namespace bankwork {

inline constexpr const char* kReconcileProgram = "tresovia_rapprochement";

inline constexpr std::string_view kReconcileOptions[] = {"--csv", "--pointer", "--imprimer"};
inline constexpr std::string_view kReconcileValueOptions[] = {"--compte", "--solde-initial",
                                                              "--solde-final"};

// Runs `request` in `folder`. Returns 0, kExitRefusedCommandLine,
// kExitFolderInUse, kExitUnfinishedSave, or the daily work's own statuses
// (console/text/exit_status.h).
int runReconciliation(const std::filesystem::path& folder,
                      const console::CommandLineRequest& request, bool outputIsTerminal,
                      std::ostream& out, std::ostream& err);

std::string_view reconcileUsage();

}  // namespace bankwork
