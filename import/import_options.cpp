/*
 * Turns the program's arguments into one command: an import request, a call for help or for the
 * version, or a refusal with its message. The arguments are read once from left to right, an
 * option taking its value from its own text or from the next argument, which moves the shared
 * index on. Refusals travel up as reason texts, empty meaning accepted, and the first one ends the
 * reading. What must be present, an account and a statement, is checked only once all arguments
 * are read.
 */
#include "import/import_options.h"

#include <algorithm>
#include <string_view>

#include "import/statement_error.h"

namespace bookimport {

namespace {

ImportCommand refused(std::string reason) {
  ImportCommand command;
  command.kind = ImportCommand::Kind::Refuse;
  command.refusal =
      std::string(kProgramName) + " : " + reason + " (" + kProgramName + " --help pour l'aide)";
  return command;
}

// Digits only, no sign or space. The limit on the length, 1 or 4 for the callers here, also keeps
// the sum within an int.
std::optional<int> wholeNumber(std::string_view text, std::size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The value of option `name` in `arg` ("--name=value") or in the next
// argument; nothing when `arg` is not that option.
struct OptionValue {
  bool matched = false;
  std::optional<std::string> value;
};

OptionValue valueOf(std::string_view name, std::string_view arg, int& index, int argc,
                    const char* const argv[]) {
  OptionValue result;
  if (arg == name) {
    result.matched = true;
    // The index moves only here, so the caller's loop skips the value. With nothing left the
    // option is matched without a value, and the caller refuses it.
    if (index + 1 < argc) result.value = argv[++index];
  } else if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
    result.matched = true;
    // "--compte=" gives an empty text, not a missing value, so the refusal can quote it.
    result.value = std::string(arg.substr(name.size() + 1));
  }
  return result;
}

// Takes "--compte N" or "--compte N=NUMERO"; a refusal reason, or empty.
std::string takeAccount(const std::optional<std::string>& value, ImportRequest& request) {
  const std::string text = value.value_or("");
  const std::size_t equals = text.find('=');
  // Without "=" substr takes the whole text. "3=0012" gives account 3 and number "0012", while
  // "12" is refused for having two digits.
  std::optional<int> n = wholeNumber(std::string_view(text).substr(0, equals), 1);
  if (!value || !n || *n < 1 || *n > 5)
    return "--compte attend un numéro de compte de 1 à 5" +
           (value ? " : " + quotedInMessage(*value) : std::string());
  if (equals == std::string::npos) {
    request.account = *n;
    return "";
  }
  const std::string number = text.substr(equals + 1);
  // The cast matters where char is signed: the bytes of an accented letter would be negative there
  // and pass for control characters.
  const bool readable = !number.empty() && std::none_of(number.begin(), number.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!readable)
    return "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : " +
           quotedInMessage(text);
  for (const AccountChoice& choice : request.accountsByNumber)
    if (choice.statementAccount == number)
      return "le compte du relevé " + quotedInMessage(number) + " est nommé deux fois";
  request.accountsByNumber.push_back({number, *n});
  return "";
}

// Takes the option `arg` into `command`; a refusal reason, or empty.
std::string takeOption(std::string_view arg, int& i, int argc, const char* const argv[],
                       ImportCommand& command, bool& help, bool& version) {
  ImportRequest& request = command.request;
  // The comma sets the flag and returns the empty reason, so reading goes on and a wrong option
  // further along is still refused.
  if (arg == "--help" || arg == "-h") return help = true, "";
  if (arg == "--version") return version = true, "";
  if (arg == "--essai") return request.dryRun = true, "";
  if (OptionValue o = valueOf("--compte", arg, i, argc, argv); o.matched)
    return takeAccount(o.value, request);
  if (OptionValue o = valueOf("--dates", arg, i, argc, argv); o.matched) {
    // A missing value equals neither word and falls through to the refusal.
    if (o.value == "jma")
      request.dates = DateOrder::DayFirst;
    else if (o.value == "mja")
      request.dates = DateOrder::MonthFirst;
    else
      return "--dates attend jma (jour, mois, année) ou mja (mois, jour, année)" +
             (o.value ? " : " + quotedInMessage(*o.value) : std::string());
    return "";
  }
  if (OptionValue o = valueOf("--annee", arg, i, argc, argv); o.matched) {
    std::optional<int> year =
        o.value && o.value->size() == 4 ? wholeNumber(*o.value, 4) : std::nullopt;
    // Four digits are not enough: "0999" is refused here.
    if (!year || *year < 1000)
      return "--annee attend une année de quatre chiffres" +
             (o.value ? " : " + quotedInMessage(*o.value) : std::string());
    request.year = *year;
    return "";
  }
  if (OptionValue o = valueOf("--colonnes", arg, i, argc, argv); o.matched) {
    // An empty list stands for a refused value, so after a successful reading empty columns mean
    // that the option was not given.
    request.columns = o.value ? columnsNamed(*o.value) : std::vector<ColumnRole>{};
    if (request.columns.empty())
      return "--colonnes attend les colonnes du relevé dans leur ordre, parmi date, libelle, "
             "montant (ou debit et credit), cheque et - pour une colonne à laisser" +
             (o.value ? " : " + quotedInMessage(*o.value) : std::string());
    return "";
  }
  return "option inconnue " + quotedInMessage(arg);
}

}  // namespace

ImportCommand readImportCommand(int argc, const char* const argv[]) {
  ImportCommand command;
  bool help = false, version = false, operandsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is an operand, as is everything after "--", even a name starting with a dash.
    if (operandsOnly || !arg.starts_with("-") || arg == "-") {
      command.request.statements.emplace_back(std::string(arg));
    } else if (arg == "--") {
      operandsOnly = true;
    } else if (std::string reason = takeOption(arg, i, argc, argv, command, help, version);
               !reason.empty()) {
      return refused(reason);
    }
  }
  // Tested before the required arguments, so that --help alone is no refusal; help wins over
  // version.
  if (help) return command.kind = ImportCommand::Kind::ShowHelp, command;
  if (version) return command.kind = ImportCommand::Kind::ShowVersion, command;
  if (command.request.account == 0 && command.request.accountsByNumber.empty())
    return refused("le compte est à nommer : --compte N (1 à 5)");
  if (command.request.statements.empty())
    return refused("aucun relevé à importer : nommez au moins un FICHIER");
  return command;
}

}  // namespace bookimport
