// What the export's command line chooses: each option's effect, and each
// refusal as its whole line.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "bookexport/export_run.h"
#include "tests/support/test_support.h"

namespace {

using bookexport::ExportChoice;
using bookexport::ExportContent;
using bookexport::ExportForm;
using bookexport::FormulaGuard;
using bookexport::LineEnd;

// Turns a parsed command line into export settings, or into the one line that refuses it. The
// helper builds the request directly, with plain options in one list and each workbook name as a
// value of --xlsx in another, so no argument parsing takes part. choiceFromRequest also gets the
// books' folder and returns a variant: an ExportChoice when the options agree, a string when they
// do not.
console::CommandLineRequest request(std::vector<std::string> options,
                                    std::vector<std::string> workbooks = {}) {
  console::CommandLineRequest made;
  made.options = std::move(options);
  // Each name gets its own --xlsx pair, so two names stand for the option given twice.
  for (std::string& workbook : workbooks) made.values.push_back({"--xlsx", std::move(workbook)});
  return made;
}

TEST(ExportChoice, EachOptionChangesItsOneSetting) {
  testing_support::TempDir books;
  // The workbook is named but not created: a new file inside the books' folder is accepted.
  const std::string target = (books.path() / "livre.xlsx").string();
  struct Case {
    const char* what;
    console::CommandLineRequest request;
    ExportContent content;
    ExportForm form;
    LineEnd lineEnd;
    FormulaGuard guard;
    std::string workbook;
  };
  // The first row holds the defaults, and each single-option row departs from them only where its
  // option acts; --xlsx sets both the form and the path. The combined row shows that order does
  // not matter and that a repeated --lf is accepted.
  const Case cases[] = {
      {"nothing", request({}), ExportContent::Entries, ExportForm::PlainCsv, LineEnd::CrLf,
       FormulaGuard::On, ""},
      {"--totaux", request({"--totaux"}), ExportContent::Totals, ExportForm::PlainCsv,
       LineEnd::CrLf, FormulaGuard::On, ""},
      {"--lf", request({"--lf"}), ExportContent::Entries, ExportForm::PlainCsv, LineEnd::Lf,
       FormulaGuard::On, ""},
      {"--csv-fr", request({"--csv-fr"}), ExportContent::Entries, ExportForm::FrenchCsv,
       LineEnd::CrLf, FormulaGuard::On, ""},
      {"--brut", request({"--brut"}), ExportContent::Entries, ExportForm::PlainCsv, LineEnd::CrLf,
       FormulaGuard::Off, ""},
      {"all four, --lf twice", request({"--brut", "--lf", "--csv-fr", "--lf", "--totaux"}),
       ExportContent::Totals, ExportForm::FrenchCsv, LineEnd::Lf, FormulaGuard::Off, ""},
      {"--xlsx", request({}, {target}), ExportContent::Entries, ExportForm::Workbook, LineEnd::CrLf,
       FormulaGuard::On, target},
  };
  for (const Case& c : cases) {
    const auto chosen = bookexport::choiceFromRequest(c.request, books.path());
    // This has to stop the test on a refusal, because std::get would throw on the wrong
    // alternative.
    ASSERT_TRUE(std::holds_alternative<ExportChoice>(chosen)) << c.what;
    const ExportChoice& choice = std::get<ExportChoice>(chosen);
    EXPECT_EQ(choice.content, c.content) << c.what;
    EXPECT_EQ(choice.form, c.form) << c.what;
    EXPECT_EQ(choice.lineEnd, c.lineEnd) << c.what;
    EXPECT_EQ(choice.guard, c.guard) << c.what;
    // Without --xlsx the path is expected to be empty.
    EXPECT_EQ(choice.workbook.string(), c.workbook) << c.what;
  }
}

TEST(ExportChoice, EachRefusalIsItsWholeLine) {
  testing_support::TempDir books;
  // An empty data file is enough to be refused as a target, so its content plays no part.
  books.write("cb3.dat", "");
  const std::string dataFile = (books.path() / "cb3.dat").string();
  const std::string help = " (tresovia_export --help pour l'aide)";
  struct Case {
    console::CommandLineRequest request;
    std::string refusal;
  };
  // Both --xlsx rows with "a.xlsx" fail on the combination of options, not on the name. An empty
  // name and "-" each have their own message, and the last row quotes the path exactly as it was
  // given.
  const Case cases[] = {
      {request({}, {"a.xlsx", "b.xlsx"}),
       "tresovia_export : une seule option --xlsx à la fois" + help},
      {request({"--lf"}, {"a.xlsx"}),
       "tresovia_export : --xlsx ne se combine pas avec --lf : le classeur contient les "
       "écritures et les totaux" +
           help},
      {request({}, {""}), "tresovia_export : --xlsx attend un nom de fichier" + help},
      {request({}, {"-"}),
       "tresovia_export : --xlsx - : un classeur ne s'écrit pas sur la sortie standard, donnez "
       "un nom de fichier" +
           help},
      {request({}, {dataFile}),
       "tresovia_export : --xlsx " + dataFile +
           " : c'est un fichier de données du dossier, il ne sera pas remplacé" + help},
  };
  for (const Case& c : cases) {
    const auto chosen = bookexport::choiceFromRequest(c.request, books.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(chosen)) << c.refusal;
    EXPECT_EQ(std::get<std::string>(chosen), c.refusal);
  }
}

}  // namespace
