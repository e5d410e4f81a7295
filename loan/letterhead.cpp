// The letterhead dialogue and its file banq.dat.
#include "loan/letterhead.h"

#include <array>
#include <string>

#include "console/text/cp437.h"
#include "datafiles/data_file_names.h"
#include "loan/refused_text.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"

namespace tresovia {

namespace {

constexpr const char* kHeaderFile = datafiles::kLetterhead;

// The eight fields in their order of the dialogue and of the file; the save
// and the load both go through this one table, so they cannot drift apart.
constexpr std::array<std::string CompanyHeader::*, 8> kHeaderFields = {
    &CompanyHeader::companyName,    &CompanyHeader::address, &CompanyHeader::postCode,
    &CompanyHeader::town,           &CompanyHeader::phone,   &CompanyHeader::fax,
    &CompanyHeader::registryNumber, &CompanyHeader::advert};

}  // namespace

void enterHeader(const UiContext& ui, CompanyHeader& header) {
  console::Console& con = ui.con;
  struct Question {
    int row;
    const char* prompt;
  };
  // Rows 9 and 13 stay empty, grouping the address and the numbers.
  static const std::array<Question, 8> questions = {{
      {8, "RAISON SOCIALE:    "},
      {10, "ADRESSE:  "},
      {11, "CODE postal: "},
      {12, "VILLE:  "},
      {14, "TEL:  "},
      {15, "FAX:  "},
      {16, "N°registre:  "},
      {17, "PUBLICITE: "},
  }};
  con.screen.setColours(15);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    con.screen.moveTo(questions[i].row, 18);
    header.*kHeaderFields[i] =
        askStorableText(con, kBelowTheQuestion, TextStore::OwnLine, loanRefusedText(),
                        console::cp437(questions[i].prompt), console::QuestionMark::Shown);
  }
}

void saveHeader(const UiContext& ui, const CompanyHeader& header) {
  console::Console& con = ui.con;
  con.screen.moveTo(12, 18);
  con.screen.write("ENREGISTREMENT:    appuyez sur ENTREE");
  con.screen.newLine();
  WaitBanner(con);
  console::RecordFile& file = con.files.open(1, kHeaderFile, console::FileMode::Output);
  for (const auto field : kHeaderFields) {
    file.writeTextItem(header.*field);
    file.endLine();
  }
  file.close();
}

void loadHeader(const UiContext& ui, CompanyHeader& header) {
  console::Console& con = ui.con;
  con.screen.moveTo(12, 18);
  con.screen.write("LECTURE EN COURS appuyez sur une touche");
  con.screen.newLine();
  WaitBanner(con);
  console::RecordFile& file = con.files.open(1, kHeaderFile, console::FileMode::Input);
  for (const auto field : kHeaderFields) file.readItem(header.*field);
  file.close();
}

}  // namespace tresovia
