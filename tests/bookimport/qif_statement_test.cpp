// The records of a QIF statement: the account types read as bank ones, the
// fields taken and those passed over, and the refusals with their lines.
#include "bookimport/qif_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookimport/statement_error.h"
#include "tests/support/test_support.h"

namespace {

// "date cents label|cheque" for each movement of `bytes`, or "line: reason".
std::vector<std::string> readQif(const std::string& bytes) {
  testing_support::TempDir dir;
  dir.write("r.qif", bytes);
  bookimport::StatementFile file(dir.path() / "r.qif");
  std::vector<std::string> read;
  try {
    bookimport::readQifStatement(
        file, bookimport::DateOrder::FromFile, [&](const bookimport::Movement& m) {
          read.push_back(std::to_string(m.date.number()) + " " + std::to_string(m.cents) + " " +
                         m.label + "|" + m.cheque);
        });
  } catch (const bookimport::StatementError& e) {
    read.push_back(std::to_string(e.line) + ": " + e.reason);
  }
  return read;
}

const std::string kRecord = "D05/01/2027\nT-1.50\nPEDF\n^\n";

TEST(QifStatement, EachBankTypeIsRead) {
  for (const char* type : {"!Type:Bank", "!Type:Cash", "!Type:CCard", "!Type:Oth A", "!Type:Oth L",
                           "!type:bank", "!TYPE:CCARD", "!Type:Bank  "}) {
    EXPECT_EQ(readQif(std::string(type) + "\n" + kRecord),
              std::vector<std::string>{"20270105 -150 EDF|"})
        << type;
  }
  for (const char* type : {"!Type:Oth", "!Type:Banks", "!Type:Invoice", "!Type:Oth B"}) {
    EXPECT_EQ(readQif(std::string(type) + "\n" + kRecord),
              std::vector<std::string>{"1: relevé QIF d'un autre type que bancaire « " +
                                       std::string(type) + " »"})
        << type;
  }
}

TEST(QifStatement, TheFieldsTakenAndThosePassedOver) {
  struct Case {
    std::string record;
    std::string read;
  };
  const Case cases[] = {
      // Cleared, address, category, split lines: passed over.
      {"D05/01/2027\nT-1.50\nC*\nA1 rue Haute\nLCourses\nSAlimentation\nEpain\n$-1.50\n%100\nF\n"
       "PEDF\nMfacture\nN0012\n^\n",
       "20270105 -150 EDF|0012"},
      {"D05/01/2027\nT2\nMfacture\n^\n", "20270105 200 facture|"},
      {"D05/01/2027\nT2\nP\nMfacture\n^\n", "20270105 200 facture|"},
      {"D05/01/2027\nT2\n^\n", "20270105 200 |"},
      {"D05/01/2027\nU3\n^\n", "20270105 300 |"},
      {"D05/01/2027\nT2\nU3\n^\n", "20270105 200 |"},
      {"T2\nPEDF\n^\n", "2: mouvement sans date (ligne D)"},
      {"D05/01/2027\nPEDF\n^\n", "2: mouvement sans montant (ligne T)"},
      {"D05/01/2027\nT2\nBbanque\n^\n", "4: ligne illisible « Bbanque »"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readQif("!Type:Bank\n" + c.record), std::vector<std::string>{c.read}) << c.record;
}

// The lines of options and of accounts around the bank movements: passed
// over, an account's own fields left aside; any other "!" line refused.
TEST(QifStatement, TheOptionAndAccountLinesArePassedOver) {
  struct Case {
    std::string bytes;
    std::string read;
  };
  const Case cases[] = {
      {"!Option:AutoSwitch\n!Type:Bank\n" + kRecord, "20270105 -150 EDF|"},
      {"!Clear:AutoSwitch\n!Type:Bank\n" + kRecord, "20270105 -150 EDF|"},
      {"!Type:Bank\n" + kRecord + "!Clear:AutoSwitch\n", "20270105 -150 EDF|"},
      {"!Account\nNCourant\nTBank\n^\n!Type:Bank\n" + kRecord, "20270105 -150 EDF|"},
      {"!Type:Bank\n!Memorized\n" + kRecord, "2: ligne illisible « !Memorized »"},
      {"!Cat:Liste\n!Type:Bank\n" + kRecord, "1: ligne illisible « !Cat:Liste »"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readQif(c.bytes), std::vector<std::string>{c.read}) << c.bytes;
}

}  // namespace
