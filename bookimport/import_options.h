// The command line of tresovia_import:
//   tresovia_import --compte N [--compte N=NUMERO...] [--essai] [--annee AAAA]
//                   [--colonnes LISTE] [--dates jma|mja] FICHIER...
// "--compte N=NUMERO" names the book account of the statement account
// NUMERO (an OFX statement's ACCTID), once a statement account; the plain
// "--compte N" takes the movements of every other. "--compte=N",
// "--annee=AAAA", "--colonnes=LISTE" and "--dates=..." are read too, "--"
// ends the options, "--help" (-h) and "--version" ask for the usage and the
// version: each option of kImportOptions, and no other. Pure: reads nothing
// but its arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookimport/statement_reader.h"
#include "console/command_line.h"

namespace bookimport {

inline constexpr const char* kProgramName = "tresovia_import";

enum class ImportOptionKind { Help, Version, Account, DryRun, Year, Columns, Dates };

// An option's value is the next argument, or follows "=" in the same one.
using console::OptionTakes;
using ImportOption = console::OptionSpelling<ImportOptionKind>;

// Every option the reader takes: it knows no other, so the usage and the
// manual page can be checked against this one list.
inline constexpr ImportOption kImportOptions[] = {
    {"--compte", OptionTakes::Value, ImportOptionKind::Account},
    {"--essai", OptionTakes::Nothing, ImportOptionKind::DryRun},
    {"--annee", OptionTakes::Value, ImportOptionKind::Year},
    {"--colonnes", OptionTakes::Value, ImportOptionKind::Columns},
    {"--dates", OptionTakes::Value, ImportOptionKind::Dates},
    {"--help", OptionTakes::Nothing, ImportOptionKind::Help},
    {"-h", OptionTakes::Nothing, ImportOptionKind::Help},
    {"--version", OptionTakes::Nothing, ImportOptionKind::Version},
};

// A book account chosen for one statement account.
struct AccountChoice {
  std::string statementAccount;  // as the statement writes it
  int account = 0;               // 1 to 5
};

struct ImportRequest {
  int account = 0;  // 1 to 5, or 0 when only accounts by number are named
  std::vector<AccountChoice> accountsByNumber;
  bool dryRun = false;                    // --essai: show what would be done, change nothing
  std::optional<int> year;                // --annee: the one year imported
  std::vector<ColumnRole> columns;        // --colonnes, empty when not given
  DateOrder dates = DateOrder::FromFile;  // --dates
  std::vector<std::filesystem::path> statements;
};

struct ImportCommand {
  enum class Kind { Run, ShowHelp, ShowVersion, Refuse } kind = Kind::Run;
  ImportRequest request;  // Run
  std::string refusal;    // Refuse: one French line, UTF-8, without its newline
};

// Reads argv[1] to argv[argc - 1]. Any fault refuses the whole line, even
// beside --help: an unknown option, an option without its value, an account
// outside 1 to 5, a statement account named twice, a --dates other than jma
// or mja, a year that is not four digits, an unreadable --colonnes
// list, no --compte, no file. The refusal quotes the argument at fault with
// its control characters shown as '?'. Otherwise the usage wins over the
// version and both over running.
ImportCommand readImportCommand(int argc, const char* const argv[]);

}  // namespace bookimport
