// The loan dossier dialogue and its three files empr1.dat to empr3.dat.
#include "loan/loan_dossier.h"

#include <span>
#include <string>

#include "console/line_input.h"
#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "datafiles/data_file_names.h"
#include "loan/refused_text.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;
using console::FileMode;
using console::RecordFile;

namespace {

// Places the cursor before asking. TextStore::OwnLine matches how saveLoan stores these texts, one
// item to a line.
std::string askText(console::Console& con, int row, int col, std::string_view prompt) {
  con.screen.moveTo(row, col);
  return askStorableText(con, kBelowTheQuestion, TextStore::OwnLine, loanRefusedText(),
                         cp437(prompt), console::QuestionMark::Shown);
}

double askNumber(console::Console& con, int row, int col, std::string_view prompt) {
  con.screen.moveTo(row, col);
  return console::inputNumber(con, cp437(prompt), console::QuestionMark::Shown);
}

// One line of a dossier file: a text or a number field of the record, or
// (neither) the bank book's entry counter number, which rides along with the
// dossier in empr1.dat.
struct DossierLine {
  // At most one of the two pointers is set. Save and load test text first, then number, and take
  // the counter when both are null, so an empty {} entry is meaningful and not a gap.
  std::string LoanRecord::*text = nullptr;
  double LoanRecord::*number = nullptr;
};

struct DossierFile {
  const char* name;
  std::span<const DossierLine> lines;
};

constexpr DossierLine kClientLines[] = {
    {.number = &LoanRecord::reservedValue}, {},
    {.text = &LoanRecord::clientName},      {.text = &LoanRecord::clientAddress},
    {.text = &LoanRecord::clientPostCode},  {.text = &LoanRecord::clientTown}};
constexpr DossierLine kTermsLines[] = {{.text = &LoanRecord::loanRef},
                                       {.text = &LoanRecord::fileRef},
                                       {.text = &LoanRecord::dossierDate},
                                       {.number = &LoanRecord::amount},
                                       {.number = &LoanRecord::annualRate}};
constexpr DossierLine kDurationLines[] = {{.number = &LoanRecord::paymentsPerYear},
                                          {.number = &LoanRecord::years},
                                          {.number = &LoanRecord::firstInstalment},
                                          {.number = &LoanRecord::startDate}};

// The three files in their order, each with its lines in their order; the
// save and the load both go through this one table.
constexpr DossierFile kDossierFiles[] = {{datafiles::kLoanClient, kClientLines},
                                         {datafiles::kLoanTerms, kTermsLines},
                                         {datafiles::kLoanDuration, kDurationLines}};

}  // namespace

// Each answer replaces its field at once, so an exception midway leaves the earlier answers in the
// record. reservedValue is not asked and keeps its value.
void enterLoan(const UiContext& ui, LoanRecord& loan) {
  console::Console& con = ui.con;
  con.screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  DrawBox(con.screen, 3, 5, 23, 75);
  loan.clientName = askText(con, 4, 7, "Nom client: ");
  loan.clientAddress = askText(con, 5, 7, "Adresse : ");
  loan.clientPostCode = askText(con, 6, 7, "Code postal:");
  loan.clientTown = askText(con, 6, 40, "Ville :");
  loan.loanRef = askText(con, 8, 7, "Réf.emprunt :");
  loan.fileRef = askText(con, 8, 30, "Réf.dossier:");
  loan.dossierDate = askText(con, 8, 59, "Date:");
  loan.amount = askNumber(con, 10, 7, "MONTANT EMPRUNTE:");
  // A yearly percentage: buildSchedule divides it by 1200, so 6 gives 0.005 a month.
  loan.annualRate = askNumber(con, 12, 7, "Intérêt bancaires:");
  loan.paymentsPerYear = askNumber(con, 13, 7, "Annuités (éché./an):");
  loan.years = askNumber(con, 14, 7, "Nombre d'années:");
  // Set without a question, yet still stored as the third line of the duration file.
  loan.firstInstalment = 1;
  loan.startDate = askNumber(con, 15, 7, "Date de départ emprunt : ");
}

void saveLoan(console::Console& con, const LoanRecord& loan, double counterNumber) {
  // The three files are one dossier: a reload must never mix two of them.
  console::SaveUnit dossier(con.files);
  // The files take turns on number 1, so each is closed before the next is opened.
  for (const DossierFile& dossierFile : kDossierFiles) {
    RecordFile& file = con.files.open(1, dossierFile.name, FileMode::Output);
    for (const DossierLine& line : dossierFile.lines) {
      if (line.text != nullptr) {
        file.writeTextItem(loan.*line.text);
      } else {
        file.writeItem(line.number != nullptr ? loan.*line.number : counterNumber);
      }
      file.endLine();
    }
    dossier.closeInto(file);
  }
  // Reached only once all three files are closed into the unit; an exception during a write leaves
  // the function before this commit.
  dossier.commit();
}

// Reads straight into the caller's variables: if a later file fails to open or read, the fields
// already read stay replaced. A successful load also sets counterNumber to the value stored with
// the dossier.
void loadLoan(console::Console& con, LoanRecord& loan, double& counterNumber) {
  for (const DossierFile& dossierFile : kDossierFiles) {
    RecordFile& file = con.files.open(1, dossierFile.name, FileMode::Input);
    for (const DossierLine& line : dossierFile.lines) {
      if (line.text != nullptr) {
        file.readItem(loan.*line.text);
      } else {
        file.readItem(line.number != nullptr ? loan.*line.number : counterNumber);
      }
    }
    file.close();
  }
}

}  // namespace tresovia
