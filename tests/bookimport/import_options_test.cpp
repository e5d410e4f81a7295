// The command line of tresovia_import.
#include "bookimport/import_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using bookimport::ColumnRole;
using bookimport::ImportCommand;

// Calls readImportCommand as a main would, with the program's name in argv[0]. No null pointer
// follows the last argument here: the count alone bounds the array.
ImportCommand read(std::vector<std::string> args) {
  // The pointers lead into the strings of `args`, this function's own copy, which ends when it
  // returns. The tests read the command after that, so it has to hold its texts itself.
  std::vector<const char*> argv = {"tresovia_import"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return bookimport::readImportCommand(static_cast<int>(argv.size()), argv.data());
}

// A value is given after "=" (--compte=3) or as the next argument (--annee 2027), and both forms
// stand together here. The "--" ends the options, so --b.qif is taken as a file though it starts
// like an option.
TEST(ImportOptions, AFullRequest) {
  ImportCommand c = read({"--compte=3", "--essai", "--annee", "2027", "--colonnes",
                          "Date,-,Libellé,Débit,Crédit", "-", "a.csv", "--", "--b.qif"});
  // Stops here on a refusal and shows its text, since the fields of the request mean nothing then.
  ASSERT_EQ(c.kind, ImportCommand::Kind::Run) << c.refusal;
  EXPECT_EQ(c.request.account, 3);
  EXPECT_TRUE(c.request.dryRun);
  EXPECT_EQ(c.request.year, 2027);
  // The "-" in the list keeps its place as Ignored, so Label stays the third column. "Libellé" and
  // "Débit", with capital and accent, name the same roles as libelle and debit.
  EXPECT_EQ(c.request.columns,
            (std::vector<ColumnRole>{ColumnRole::Date, ColumnRole::Ignored, ColumnRole::Label,
                                     ColumnRole::Debit, ColumnRole::Credit}));
  // A lone "-" is a file's name, as every argument after "--".
  EXPECT_EQ(c.request.statements, (std::vector<std::filesystem::path>{"-", "a.csv", "--b.qif"}));
}

// --compte N=NUMERO ties an account of the books to a number in the statement. In --compte=1=FR76
// 3000 the first "=" ends the option and the second ends the account, so the number is FR76 3000,
// its space kept.
TEST(ImportOptions, AccountsChosenByTheirStatementNumbersAndTheDateOrder) {
  ImportCommand c =
      read({"--compte", "2=22222222", "--compte=1=FR76 3000", "--dates", "mja", "a.ofx"});
  ASSERT_EQ(c.kind, ImportCommand::Kind::Run) << c.refusal;
  // No plain --compte N was given, so this stays 0, which is none of the accounts 1 to 5.
  EXPECT_EQ(c.request.account, 0);
  // The size is asserted before the indexing below. The choices keep the order of the command
  // line: account 2 comes before account 1.
  ASSERT_EQ(c.request.accountsByNumber.size(), 2u);
  EXPECT_EQ(c.request.accountsByNumber[0].statementAccount, "22222222");
  EXPECT_EQ(c.request.accountsByNumber[0].account, 2);
  EXPECT_EQ(c.request.accountsByNumber[1].statementAccount, "FR76 3000");
  EXPECT_EQ(c.request.accountsByNumber[1].account, 1);
  EXPECT_EQ(c.request.dates, bookimport::DateOrder::MonthFirst);
  EXPECT_EQ(read({"--compte", "1", "--dates=jma", "a.qif"}).request.dates,
            bookimport::DateOrder::DayFirst);
  EXPECT_EQ(read({"--compte", "1", "a.qif"}).request.dates, bookimport::DateOrder::FromFile);
}

// `reason` is the part of the refusal between the program's name and the hint about --help; a null
// one leaves just the kind checked.
struct Refused {
  std::vector<std::string> args;
  const char* reason;
};

// The value at fault is quoted between « », a control character in it shown as "?": 2=12 followed
// by the byte 0x01 reads « 2=12? ». An option that ends the line without its value has nothing to
// quote, and the message stops before the « ». An unknown option is refused even when --help
// stands before it.
TEST(ImportOptions, Refusals) {
  const Refused cases[] = {
      {{"a.csv"}, "le compte est à nommer : --compte N (1 à 5)"},
      {{"--compte", "1"}, "aucun relevé à importer : nommez au moins un FICHIER"},
      {{"--compte", "6", "a.csv"}, "--compte attend un numéro de compte de 1 à 5 : « 6 »"},
      {{"--compte"}, "--compte attend un numéro de compte de 1 à 5"},
      {{"--compte", "1", "--annee", "27", "a.csv"},
       "--annee attend une année de quatre chiffres : « 27 »"},
      {{"--compte", "1", "--colonnes", "date,libelle", "a.csv"},
       "--colonnes attend les colonnes du relevé dans leur ordre, parmi date, libelle, montant (ou "
       "debit et credit), cheque et - pour une colonne à laisser : « date,libelle »"},
      {{"--compte", "1", "--colonnes", "date,libelle,montant,montant", "a.csv"},
       "--colonnes attend les colonnes du relevé dans leur ordre, parmi date, libelle, montant (ou "
       "debit et credit), cheque et - pour une colonne à laisser : « date,libelle,montant,montant "
       "»"},
      {{"--compte", "1", "--colonnes"},
       "--colonnes attend les colonnes du relevé dans leur ordre, parmi date, libelle, montant (ou "
       "debit et credit), cheque et - pour une colonne à laisser"},
      // Each side of the accounts 1 to 5 and of a four-digit year.
      {{"--compte", "0", "a.csv"}, "--compte attend un numéro de compte de 1 à 5 : « 0 »"},
      {{"--compte", "12", "a.csv"}, "--compte attend un numéro de compte de 1 à 5 : « 12 »"},
      {{"--compte", "x", "a.csv"}, "--compte attend un numéro de compte de 1 à 5 : « x »"},
      {{"--compte", "0=123", "a.ofx"}, "--compte attend un numéro de compte de 1 à 5 : « 0=123 »"},
      {{"--compte", "1", "--annee", "0999", "a.csv"},
       "--annee attend une année de quatre chiffres : « 0999 »"},
      {{"--compte", "1", "--annee", "20271", "a.csv"},
       "--annee attend une année de quatre chiffres : « 20271 »"},
      {{"--compte", "1", "--annee", "2o27", "a.csv"},
       "--annee attend une année de quatre chiffres : « 2o27 »"},
      {{"--compte", "1", "--annee"}, "--annee attend une année de quatre chiffres"},
      // A statement account holding a control character cannot be the one meant.
      {{"--compte", "2=12\x01", "a.ofx"},
       "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : « 2=12? »"},
      {{"--compte", "2=12\x7f", "a.ofx"},
       "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : « 2=12? »"},
      {{"--compte", "2=12\x1f", "a.ofx"},
       "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : « 2=12? »"},
      {{"--help", "--vite"}, "option inconnue « --vite »"},
      {{"--compte", "6=123", "a.ofx"}, "--compte attend un numéro de compte de 1 à 5 : « 6=123 »"},
      {{"--compte", "2=", "a.ofx"},
       "--compte N=NUMERO attend après « = » le numéro du compte dans le relevé : « 2= »"},
      {{"--compte", "1=7", "--compte", "2=7", "a.ofx"},
       "le compte du relevé « 7 » est nommé deux fois"},
      {{"--compte", "1", "--dates", "amj", "a.qif"},
       "--dates attend jma (jour, mois, année) ou mja (mois, jour, année) : « amj »"},
      {{"--compte", "1", "--dates"},
       "--dates attend jma (jour, mois, année) ou mja (mois, jour, année)"},
      {{"--compte", "1", "--essai\x1b[2J", "a.csv"}, "option inconnue « --essai?[2J »"},
      // Only an option that takes a value takes it after "=".
      {{"--compte", "1", "--essai=oui", "a.csv"}, "option inconnue « --essai=oui »"},
      {{"--compte", "1", "--comptes=2", "a.csv"}, "option inconnue « --comptes=2 »"},
  };
  for (const Refused& c : cases) {
    ImportCommand command = read(c.args);
    EXPECT_EQ(command.kind, ImportCommand::Kind::Refuse) << c.args[0];
    if (c.reason) {
      // The whole text is compared, prefix and hint included, so a change of wording in either has
      // to be made here too.
      EXPECT_EQ(command.refusal, std::string("tresovia_import : ") + c.reason +
                                     " (tresovia_import --help pour l'aide)");
    }
  }
}

// The values just inside each bound are taken.
TEST(ImportOptions, TheEdgesOfTheAccountsAndTheYearsAreTaken) {
  // The largest account and the smallest year; 6 and 0999, one step further, are among the
  // refusals.
  const ImportCommand five = read({"--compte", "5", "--annee", "1000", "a.csv"});
  ASSERT_EQ(five.kind, ImportCommand::Kind::Run) << five.refusal;
  EXPECT_EQ(five.request.account, 5);
  EXPECT_EQ(five.request.year, 1000);
  // The other two bounds. The number holds a space (0x20) and a tilde (0x7E), the neighbours of
  // the refused 0x1F and 0x7F. The literal is split because A is a hexadecimal digit: joined,
  // \x20A would be read as one escape.
  const ImportCommand one = read({"--compte",
                                  "1=12\x20"
                                  "A~",
                                  "--annee", "9999", "a.ofx"});
  ASSERT_EQ(one.kind, ImportCommand::Kind::Run) << one.refusal;
  ASSERT_EQ(one.request.accountsByNumber.size(), 1u);
  EXPECT_EQ(one.request.accountsByNumber[0].account, 1);
  EXPECT_EQ(one.request.accountsByNumber[0].statementAccount, "12 A~");
  EXPECT_EQ(one.request.year, 9999);
}

// Neither asks for an account or a statement. With -h before --version, help is the one shown.
TEST(ImportOptions, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(read({"--help"}).kind, ImportCommand::Kind::ShowHelp);
  EXPECT_EQ(read({"-h", "--version"}).kind, ImportCommand::Kind::ShowHelp);
  EXPECT_EQ(read({"--version"}).kind, ImportCommand::Kind::ShowVersion);
}

}  // namespace
