// The fixed-asset depreciation calculator: six answers, then the table of the
// asset's financial years drawn row by row.
#include "depreciation/depreciation_calculator.h"

#include <string>
#include <string_view>

#include "console/line_input.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "depreciation/depreciation_table.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;
using console::formatNumber;
using console::formatUsing;

namespace {

constexpr std::string_view kAmountMask = "######.##";

// One answer of the input screen at (row, 18), taken as the number it starts with.
double askNumberText(console::Console& con, int row, std::string_view prompt) {
  con.screen.moveTo(row, 18);
  return console::numericValue(console::inputText(con, prompt, console::QuestionMark::Hidden));
}

// Columns 2 to 17 of a row: the days of the financial year, or the fixed text
// of a full year.
std::string daysText(const DepreciationRow& row) {
  if (row.kind == DepreciationYear::Full) return "jours  360  ";
  return "jours" + formatNumber(row.days);
}

void writeRow(console::Console& con, const DepreciationRow& row) {
  console::Screen& screen = con.screen;
  screen.write("\xBA" + daysText(row));
  screen.tab(18);
  screen.writeCharacters(formatUsing(kAmountMask, row.dotation));
  screen.tab(30);
  screen.writeCharacters(formatUsing(kAmountMask, row.cumulative));
  screen.tab(45);
  screen.writeCharacters(formatUsing(kAmountMask, row.previousBalance));
  screen.tab(60);
  screen.writeCharacters(formatUsing(kAmountMask, row.bookValue));
  screen.newLine();
  con.speaker.beep();
}

}  // namespace

void depreciationCalculator(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;

  screen.setColours(ui.role(Role::ScreenFore), ui.role(Role::ScreenBack));
  screen.setColours(14);
  screen.moveTo(6, 23);
  screen.write("LA DIVISION PAR  0  EST INTERDITE ");
  screen.newLine();
  screen.moveTo(8, 18);
  screen.write("IMPERATIF MOIS en chiffres ex: 05");
  screen.newLine();

  FixedAsset asset;
  asset.amount = askNumberText(con, 10, "MONTANT investissement HT:  ");
  asset.acquisitionMonth = askNumberText(con, 13, "MOIS d'acquisition            :  ");
  asset.acquisitionDay = askNumberText(con, 14, "JOUR d'acquisition            :  ");
  asset.closingMonth = askNumberText(con, 15, cp437("MOIS clôture exercice LE 31   :  "));
  asset.years = askNumberText(con, 16, cp437("NOMBRE d'années amortissement :  "));
  asset.acquisitionYear = askNumberText(con, 17, "ANNEE d'acquisition           :  ");

  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 2, 1, 25, 80);
  screen.setColours(13);
  screen.moveTo(3, 3);
  screen.write(
      cp437("mont.ht:   taux:   date acq:   date fin ex:   annuite:   année acquis/ fin."));
  screen.newLine();
  screen.moveTo(5, 3);
  screen.write(std::string(76, '\xC4'));
  screen.newLine();
  screen.moveTo(6, 3);
  screen.write(std::string(76, '\xCD'));
  screen.newLine();
  screen.setColours(14);
  screen.moveTo(8, 18);
  screen.write(cp437("DOTATION ex.  CUMUL  .  SOLDE antér.  SOLDEcomptable"));
  screen.newLine();

  const DepreciationPlan plan = planDepreciation(asset);

  screen.moveTo(4, 3);
  screen.write(std::string(76, '\xCD'));
  screen.newLine();
  screen.moveTo(5, 3);
  screen.write(formatNumber(asset.amount));
  screen.newLine();
  screen.moveTo(5, 13);
  screen.writeCharacters(formatUsing("##.##", plan.rate));
  screen.newLine();
  // Each number is a text of its own for the fit check: one that does not fit
  // after the first moves to the next row alone.
  screen.moveTo(5, 22);
  screen.write(formatNumber(asset.acquisitionDay));
  screen.write(formatNumber(asset.acquisitionMonth));
  screen.newLine();
  screen.moveTo(5, 36);
  screen.write("31");
  screen.write(formatNumber(asset.closingMonth));
  screen.newLine();
  screen.moveTo(5, 47);
  screen.writeCharacters(formatUsing("#####.##", plan.annuity));
  screen.newLine();
  screen.moveTo(5, 63);
  screen.write(formatNumber(asset.acquisitionYear));
  screen.write(formatNumber(plan.endYear));
  screen.newLine();

  screen.setColours(3);
  screen.moveTo(9, 15);
  screen.write(std::string(55, '\xCD'));
  screen.newLine();

  // Rows are drawn as they are worked out, so a long table scrolls past
  // without being held whole.
  DepreciationRow row = firstDepreciationRow(asset, plan);
  writeRow(con, row);
  const std::int64_t fullYearCount = fullYears(plan);
  for (std::int64_t i = 1; i <= fullYearCount; ++i) {
    row = fullDepreciationRow(plan, row);
    writeRow(con, row);
  }
  writeRow(con, lastDepreciationRow(asset, plan, row));

  WaitBanner(con);
}

}  // namespace tresovia
