// The letterhead dialogue and its file banq.dat.
#include <array>
#include <string>

#include "console/cp437.h"
#include "loan/storable_text.h"
#include "shell/application.h"

namespace tresovia {

namespace {

constexpr const char* kHeaderFile = "banq.dat";

// The eight fields in their order of the dialogue and of the file.
std::array<std::string*, 8> headerFields(CompanyHeader& header) {
  return {&header.companyName, &header.address, &header.postCode,       &header.town,
          &header.phone,       &header.fax,     &header.registryNumber, &header.advert};
}

}  // namespace

void Application::enterHeader() {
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
  const auto fields = headerFields(header);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    con.screen.moveTo(questions[i].row, 18);
    *fields[i] = inputStorableText(con, console::cp437(questions[i].prompt), true);
  }
}

void Application::saveHeader() {
  con.screen.moveTo(12, 18);
  con.screen.write("ENREGISTREMENT:    appuyez sur ENTREE");
  con.screen.newLine();
  WaitBanner(con);
  console::RecordFile& file = con.files.open(1, kHeaderFile, console::FileMode::Output);
  for (const std::string* field : headerFields(header)) {
    file.writeTextItem(*field);
    file.endLine();
  }
  file.close();
}

void Application::loadHeader() {
  con.screen.moveTo(12, 18);
  con.screen.write("LECTURE EN COURS appuyez sur une touche");
  con.screen.newLine();
  WaitBanner(con);
  console::RecordFile& file = con.files.open(1, kHeaderFile, console::FileMode::Input);
  for (std::string* field : headerFields(header)) file.readItem(*field);
  file.close();
}

}  // namespace tresovia
