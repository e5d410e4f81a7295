/*
 * Turns the arguments into one command: run with a request, show the usage or the version, or
 * refuse. The arguments are walked once, left to right; each option is matched against
 * kImportOptions, and its taker checks the value, writes it into the shared request and returns a
 * reason, empty on success. The first reason given ends the walk. Help, version and the demands
 * for an account and a file are settled only after the walk.
 */
#include "bookimport/import_options.h"

#include <algorithm>
#include <string_view>

#include "bookimport/statement_error.h"

namespace bookimport {

namespace {

// Starts from a fresh command, so a refusal carries nothing of the request read so far.
ImportCommand refused(std::string reason) {
  ImportCommand command;
  command.kind = ImportCommand::Kind::Refuse;
  command.refusal =
      std::string(kProgramName) + " : " + reason + " (" + kProgramName + " --help pour l'aide)";
  return command;
}

// Takes digits alone, without sign or blank. The cap on `digits` also bounds the value: the
// callers pass 1 and 4, so it stays at 9999 or below and cannot overflow.
std::optional<int> wholeNumber(std::string_view text, std::size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The option of kImportOptions that `arg` spells, with its value: for an
// option that takes one, the rest of `arg` after "=" or the next argument.
struct GivenOption {
  const ImportOption* option = nullptr;  // null when `arg` spells none
  std::optional<std::string> value;
};

// Advances the caller's `index` when the value is the next argument, so that the main loop does
// not read it again. That argument is taken whatever it looks like: in "--compte --essai" the
// value is "--essai", which takeAccount then refuses.
GivenOption optionGiven(std::string_view arg, int& index, int argc, const char* const argv[]) {
  GivenOption given;
  for (const ImportOption& option : kImportOptions) {
    const std::string_view name = option.spelling;
    const bool takesValue = option.takes == OptionTakes::Value;
    if (arg == name) {
      given.option = &option;
      // When the option is the last argument the value stays empty, and the option's taker turns
      // that into a refusal.
      if (takesValue && index + 1 < argc) given.value = argv[++index];
      return given;
    }
    // The "=" must come right after the name: in "--dates=mja" it stands at index 7 and the value
    // starts at 8. An option without a value never matches here, so "--essai=1" is unknown.
    if (takesValue && arg.size() > name.size() && arg.starts_with(name) &&
        arg[name.size()] == '=') {
      given.option = &option;
      given.value = std::string(arg.substr(name.size() + 1));
      return given;
    }
  }
  return given;
}

// Takes "--compte N" or "--compte N=NUMERO"; a refusal reason, or empty.
std::string takeAccount(const std::optional<std::string>& value, ImportRequest& request) {
  const std::string text = value.value_or("");
  const std::size_t equals = text.find('=');
  // Without "=", `equals` is npos and the whole text is the number. "2=00123" splits at the first
  // "=" into account 2 and "00123", so a statement account may itself hold "=".
  std::optional<int> n = wholeNumber(std::string_view(text).substr(0, equals), 1);
  if (!value || !n || *n < 1 || *n > 5)
    return "--compte attend un numéro de compte de 1 à 5" +
           (value ? " : " + quotedInMessage(*value) : std::string());
  if (equals == std::string::npos) {
    request.account = *n;
    return "";
  }
  const std::string number = text.substr(equals + 1);
  // The cast keeps the bytes of accented UTF-8 letters, negative where char is signed, from
  // passing for control characters.
  const bool readable = !number.empty() && std::none_of(number.begin(), number.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!readable)
    return "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : " +
           quotedInMessage(text);
  // Compared as text: "00123" and "123" are two accounts, while the same text twice is refused
  // even for the same book account.
  for (const AccountChoice& choice : request.accountsByNumber)
    if (choice.statementAccount == number)
      return "le compte du relevé " + quotedInMessage(number) + " est nommé deux fois";
  request.accountsByNumber.push_back({number, *n});
  return "";
}

// An empty optional equals neither word, so a missing value falls through to the refusal.
std::string takeDates(const std::optional<std::string>& value, ImportRequest& request) {
  if (value == "jma") {
    request.dates = DateOrder::DayFirst;
  } else if (value == "mja") {
    request.dates = DateOrder::MonthFirst;
  } else {
    return "--dates attend jma (jour, mois, année) ou mja (mois, jour, année)" +
           (value ? " : " + quotedInMessage(*value) : std::string());
  }
  return "";
}

std::string takeYear(const std::optional<std::string>& value, ImportRequest& request) {
  // The length is checked here because wholeNumber also accepts fewer digits; the lower bound then
  // refuses "0999".
  std::optional<int> year = value && value->size() == 4 ? wholeNumber(*value, 4) : std::nullopt;
  if (!year || *year < 1000)
    return "--annee attend une année de quatre chiffres" +
           (value ? " : " + quotedInMessage(*value) : std::string());
  request.year = *year;
  return "";
}

std::string takeColumns(const std::optional<std::string>& value, ImportRequest& request) {
  request.columns = value ? columnsNamed(*value) : std::vector<ColumnRole>{};
  // An empty list means in the request that the option was not given, so it cannot be accepted as
  // a value.
  if (request.columns.empty())
    return "--colonnes attend les colonnes du relevé dans leur ordre, parmi date, libelle, "
           "montant (ou debit et credit), cheque et - pour une colonne à laisser" +
           (value ? " : " + quotedInMessage(*value) : std::string());
  return "";
}

// Takes the option `arg` into `command`; a refusal reason, or empty.
std::string takeOption(std::string_view arg, int& i, int argc, const char* const argv[],
                       ImportCommand& command, bool& help, bool& version) {
  const GivenOption given = optionGiven(arg, i, argc, argv);
  if (given.option == nullptr) return "option inconnue " + quotedInMessage(arg);
  ImportRequest& request = command.request;
  switch (given.option->kind) {
    case ImportOptionKind::Help:
      // Only sets a flag, so the arguments after it are still read and can still be refused.
      return help = true, "";
    case ImportOptionKind::Version:
      return version = true, "";
    case ImportOptionKind::DryRun:
      return request.dryRun = true, "";
    case ImportOptionKind::Account:
      return takeAccount(given.value, request);
    case ImportOptionKind::Dates:
      return takeDates(given.value, request);
    case ImportOptionKind::Year:
      return takeYear(given.value, request);
    case ImportOptionKind::Columns:
      return takeColumns(given.value, request);
  }
  return "option inconnue " + quotedInMessage(arg);
}

}  // namespace

ImportCommand readImportCommand(int argc, const char* const argv[]) {
  ImportCommand command;
  bool help = false, version = false, operandsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument count as files; after "--" so does "-releve.csv".
    if (operandsOnly || !arg.starts_with("-") || arg == "-") {
      command.request.statements.emplace_back(std::string(arg));
    } else if (arg == "--") {
      operandsOnly = true;
    } else if (std::string reason = takeOption(arg, i, argc, argv, command, help, version);
               !reason.empty()) {
      return refused(reason);
    }
  }
  if (help) return command.kind = ImportCommand::Kind::ShowHelp, command;
  if (version) return command.kind = ImportCommand::Kind::ShowVersion, command;
  // takeAccount stores only 1 to 5, so 0 can only mean that no plain "--compte N" was given.
  if (command.request.account == 0 && command.request.accountsByNumber.empty())
    return refused("le compte est à nommer : --compte N (1 à 5)");
  if (command.request.statements.empty())
    return refused("aucun relevé à importer : nommez au moins un FICHIER");
  return command;
}

}  // namespace bookimport
