// One run of tresovia_ecritures in its data folder, once its command line is
// read:
//   liste [--mois M] [--compte N]          the entries with their names;
//   cherche TEXTE | --montant X | --cheque N [--mois M] [--compte N]
//                                          those that match;
//   annule M:K [--date JJ/MM/AAAA] [--essai]
//                                          the reversal of entry M:K
//                                          (bankwork/entry_reversal.h).
// The folder's lock is held for the whole run. A listing, a search and a
// trial reversal only read: they refuse a folder whose interrupted save
// tresovia has still to finish and change nothing. A reversal first puts
// the folder back in order, as every program that writes does. The report
// goes to `out` (UTF-8) as a table or CSV, and to the printer too with
// --imprimer; a refusal is one line "tresovia_ecritures : ..." on `err`.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

#include "bankwork/report_output.h"
#include "console/command_line.h"

namespace bankwork {

inline constexpr const char* kEntriesProgram = "tresovia_ecritures";

inline constexpr std::string_view kEntriesOptions[] = {"--csv", "--essai", "--imprimer"};
inline constexpr std::string_view kEntriesValueOptions[] = {"--mois", "--compte", "--montant",
                                                            "--cheque", "--date"};

// Runs `request` (its operands: the subcommand and its argument) in
// `folder`; standard output a terminal or not as `outputIsTerminal` says.
// Returns 0, kExitRefusedCommandLine, kExitFolderInUse, kExitUnfinishedSave,
// or the daily work's own statuses (console/text/exit_status.h).
int runEntries(const std::filesystem::path& folder, const console::CommandLineRequest& request,
               bool outputIsTerminal, std::ostream& out, std::ostream& err);

std::string_view entriesUsage();

}  // namespace bankwork
