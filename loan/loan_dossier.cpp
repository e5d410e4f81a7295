// The loan dossier dialogue and its three files empr1.dat to empr3.dat.
#include "loan/loan_dossier.h"

#include <string>

#include "console/cp437.h"
#include "console/line_input.h"
#include "console/save_unit.h"
#include "loan/storable_text.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;
using console::FileMode;
using console::RecordFile;

namespace {

std::string askText(console::Console& con, int row, int col, std::string_view prompt) {
  con.screen.moveTo(row, col);
  return inputStorableText(con, cp437(prompt), true);
}

double askNumber(console::Console& con, int row, int col, std::string_view prompt) {
  con.screen.moveTo(row, col);
  return console::inputNumber(con, cp437(prompt), true);
}

void writeTextLine(RecordFile& file, const std::string& text) {
  file.writeTextItem(text);
  file.endLine();
}

void writeNumberLine(RecordFile& file, double number) {
  file.writeItem(number);
  file.endLine();
}

}  // namespace

void enterLoan(const UiContext& ui, LoanRecord& loan) {
  console::Console& con = ui.con;
  con.screen.setColours(ui.role(accent), ui.role(panelBack));
  DrawBox(con.screen, 3, 5, 23, 75);
  loan.clientName = askText(con, 4, 7, "Nom client: ");
  loan.clientAddress = askText(con, 5, 7, "Adresse : ");
  loan.clientPostCode = askText(con, 6, 7, "Code postal:");
  loan.clientTown = askText(con, 6, 40, "Ville :");
  loan.loanRef = askText(con, 8, 7, "Réf.emprunt :");
  loan.fileRef = askText(con, 8, 30, "Réf.dossier:");
  loan.dossierDate = askText(con, 8, 59, "Date:");
  loan.amount = askNumber(con, 10, 7, "MONTANT EMPRUNTE:");
  loan.annualRate = askNumber(con, 12, 7, "Intérêt bancaires:");
  loan.paymentsPerYear = askNumber(con, 13, 7, "Annuités (éché./an):");
  loan.years = askNumber(con, 14, 7, "Nombre d'années:");
  loan.firstInstalment = 1;
  loan.startDate = askNumber(con, 15, 7, "Date de départ emprunt : ");
}

void saveLoan(console::Console& con, const LoanRecord& loan, double counterNumber) {
  // The three files are one dossier: a reload must never mix two of them.
  console::SaveUnit dossier(con.files);
  RecordFile& client = con.files.open(1, "empr1.dat", FileMode::Output);
  writeNumberLine(client, loan.reservedValue);
  // The bank book's counter rides along with the dossier.
  writeNumberLine(client, counterNumber);
  writeTextLine(client, loan.clientName);
  writeTextLine(client, loan.clientAddress);
  writeTextLine(client, loan.clientPostCode);
  writeTextLine(client, loan.clientTown);
  dossier.closeInto(client);

  RecordFile& terms = con.files.open(1, "empr2.dat", FileMode::Output);
  writeTextLine(terms, loan.loanRef);
  writeTextLine(terms, loan.fileRef);
  writeTextLine(terms, loan.dossierDate);
  writeNumberLine(terms, loan.amount);
  writeNumberLine(terms, loan.annualRate);
  dossier.closeInto(terms);

  RecordFile& duration = con.files.open(1, "empr3.dat", FileMode::Output);
  writeNumberLine(duration, loan.paymentsPerYear);
  writeNumberLine(duration, loan.years);
  writeNumberLine(duration, loan.firstInstalment);
  writeNumberLine(duration, loan.startDate);
  dossier.closeInto(duration);
  dossier.commit();
}

void loadLoan(console::Console& con, LoanRecord& loan, double& counterNumber) {
  RecordFile& client = con.files.open(1, "empr1.dat", FileMode::Input);
  client.readItem(loan.reservedValue);
  client.readItem(counterNumber);
  client.readItem(loan.clientName);
  client.readItem(loan.clientAddress);
  client.readItem(loan.clientPostCode);
  client.readItem(loan.clientTown);
  client.close();

  RecordFile& terms = con.files.open(1, "empr2.dat", FileMode::Input);
  terms.readItem(loan.loanRef);
  terms.readItem(loan.fileRef);
  terms.readItem(loan.dossierDate);
  terms.readItem(loan.amount);
  terms.readItem(loan.annualRate);
  terms.close();

  RecordFile& duration = con.files.open(1, "empr3.dat", FileMode::Input);
  duration.readItem(loan.paymentsPerYear);
  duration.readItem(loan.years);
  duration.readItem(loan.firstInstalment);
  duration.readItem(loan.startDate);
  duration.close();
}

}  // namespace tresovia
