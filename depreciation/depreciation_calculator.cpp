// The fixed-asset depreciation calculator: six answers, then the table of the
// asset's financial years drawn row by row.
#include "depreciation/depreciation_calculator.h"

#include <initializer_list>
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

// The six questions of the input screen, each at (row, 18), in the order asked.
struct AssetQuestion {
  int row;
  std::string_view prompt;  // UTF-8
  double FixedAsset::*answer;
};
constexpr AssetQuestion kAssetQuestions[] = {
    {10, "MONTANT investissement HT:  ", &FixedAsset::amount},
    {13, "MOIS d'acquisition            :  ", &FixedAsset::acquisitionMonth},
    {14, "JOUR d'acquisition            :  ", &FixedAsset::acquisitionDay},
    {15, "MOIS clôture exercice LE 31   :  ", &FixedAsset::closingMonth},
    {16, "NOMBRE d'années amortissement :  ", &FixedAsset::years},
    {17, "ANNEE d'acquisition           :  ", &FixedAsset::acquisitionYear},
};

// The amount columns of a table row, each at its tab, as the headings above
// them: dotation, cumulative dotations, book value before and after.
struct AmountColumn {
  int column;
  double DepreciationRow::*amount;
};
constexpr AmountColumn kAmountColumns[] = {
    {18, &DepreciationRow::dotation},
    {30, &DepreciationRow::cumulative},
    {45, &DepreciationRow::previousBalance},
    {60, &DepreciationRow::bookValue},
};

// Writes each of `texts` from (row, column) on, each a text of its own for
// the fit check, then breaks the line.
void writeLineAt(console::Screen& screen, int row, int column,
                 std::initializer_list<std::string> texts) {
  screen.moveTo(row, column);
  for (const std::string& text : texts) screen.write(text);
  screen.newLine();
}

// Writes the masked form `text` at (row, column) as characters (no fit
// check), then breaks the line.
void writeMaskedAt(console::Screen& screen, int row, int column, const std::string& text) {
  screen.moveTo(row, column);
  screen.writeCharacters(text);
  screen.newLine();
}

// The warnings, then the six answers of one asset, each taken as the number
// its text starts with.
FixedAsset askAsset(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::ScreenFore), ui.role(Role::ScreenBack));
  screen.setColours(14);
  writeLineAt(screen, 6, 23, {"LA DIVISION PAR  0  EST INTERDITE "});
  writeLineAt(screen, 8, 18, {"IMPERATIF MOIS en chiffres ex: 05"});
  FixedAsset asset;
  for (const AssetQuestion& question : kAssetQuestions) {
    screen.moveTo(question.row, 18);
    asset.*question.answer = console::numericValue(
        console::inputText(con, cp437(question.prompt), console::QuestionMark::Hidden));
  }
  return asset;
}

// The frame of the table and its headings, before the plan is worked out.
void drawTableFrame(const UiContext& ui) {
  console::Screen& screen = ui.con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(screen, 2, 1, 25, 80);
  screen.setColours(13);
  writeLineAt(
      screen, 3, 3,
      {cp437("mont.ht:   taux:   date acq:   date fin ex:   annuite:   année acquis/ fin.")});
  writeLineAt(screen, 5, 3, {std::string(76, '\xC4')});
  writeLineAt(screen, 6, 3, {std::string(76, '\xCD')});
  screen.setColours(14);
  writeLineAt(screen, 8, 18, {cp437("DOTATION ex.  CUMUL  .  SOLDE antér.  SOLDEcomptable")});
}

// The line of the asset under the headings: amount, rate, dates, annuity,
// first and last year. Each number is a text of its own for the fit check:
// one that does not fit after the first moves to the next row alone.
void drawAssetLine(console::Screen& screen, const FixedAsset& asset, const DepreciationPlan& plan) {
  writeLineAt(screen, 4, 3, {std::string(76, '\xCD')});
  writeLineAt(screen, 5, 3, {formatNumber(asset.amount)});
  writeMaskedAt(screen, 5, 13, formatUsing("##.##", plan.rate));
  writeLineAt(screen, 5, 22,
              {formatNumber(asset.acquisitionDay), formatNumber(asset.acquisitionMonth)});
  writeLineAt(screen, 5, 36, {"31", formatNumber(asset.closingMonth)});
  writeMaskedAt(screen, 5, 47, formatUsing("#####.##", plan.annuity));
  writeLineAt(screen, 5, 63, {formatNumber(asset.acquisitionYear), formatNumber(plan.endYear)});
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
  for (const AmountColumn& column : kAmountColumns) {
    screen.tab(column.column);
    screen.writeCharacters(formatUsing(kAmountMask, row.*column.amount));
  }
  screen.newLine();
  con.speaker.beep();
}

// The rows, each drawn as it is worked out, so a long table scrolls past
// without being held whole.
void drawRows(console::Console& con, const FixedAsset& asset, const DepreciationPlan& plan) {
  DepreciationRow row = firstDepreciationRow(asset, plan);
  writeRow(con, row);
  const std::int64_t fullYearCount = fullYears(plan);
  for (std::int64_t i = 1; i <= fullYearCount; ++i) {
    row = fullDepreciationRow(plan, row);
    writeRow(con, row);
  }
  writeRow(con, lastDepreciationRow(asset, plan, row));
}

}  // namespace

void depreciationCalculator(const UiContext& ui) {
  const FixedAsset asset = askAsset(ui);
  drawTableFrame(ui);
  const DepreciationPlan plan = planDepreciation(asset);
  drawAssetLine(ui.con.screen, asset, plan);
  ui.con.screen.setColours(3);
  writeLineAt(ui.con.screen, 9, 15, {std::string(55, '\xCD')});
  drawRows(ui.con, asset, plan);
  WaitBanner(ui.con);
}

}  // namespace tresovia
