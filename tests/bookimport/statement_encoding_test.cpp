// The encoding and the form of a statement found from its bytes: UTF-8 when it starts
// with the byte order mark or is valid UTF-8 throughout (each lead byte
// followed by as many continuation bytes as it announces, C2 to F4 the only
// leads), Windows-1252 otherwise; and a file whose bytes cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "bookimport/statement_error.h"
#include "bookimport/statement_file.h"
#include "bookimport/statement_reader.h"
#include "tests/support/test_support.h"

namespace {

using bookimport::TextEncoding;

struct EncodingCase {
  const char* what;
  std::string bytes;
  TextEncoding encoding;
};

TEST(StatementEncoding, FoundByTheLeadBytesAndTheByteOrderMark) {
  // An ASCII header: the byte tried is the file's only one past ASCII.
  const std::string header = "Date;Libelle;Montant\n05/01/2027;";
  const EncodingCase cases[] = {
      {"ASCII alone", "Date;Libelle;Montant\n", TextEncoding::Utf8},
      {"C2, the first lead of two bytes", header + "\xC2\xA0;-1\n", TextEncoding::Utf8},
      {"C1, an overlong lead", header + "\xC1\xBF;-1\n", TextEncoding::Windows1252},
      {"C0, an overlong lead", header + "\xC0\xA0;-1\n", TextEncoding::Windows1252},
      {"DF, the last lead of two bytes", header + "\xDF\xBF;-1\n", TextEncoding::Utf8},
      {"E0, the first lead of three", header + "\xE0\xA0\x80;-1\n", TextEncoding::Utf8},
      {"EF, the last lead of three", header + "\xEF\xBF\xBD;-1\n", TextEncoding::Utf8},
      {"F0, an emoji of four bytes", header + "\xF0\x9F\x98\x80;-1\n", TextEncoding::Utf8},
      {"F4, the last lead of four", header + "\xF4\x8F\xBF\xBF;-1\n", TextEncoding::Utf8},
      {"F5, past the last lead", header + "\xF5\x80\x80\x80;-1\n", TextEncoding::Windows1252},
      {"FF", header + "\xFF;-1\n", TextEncoding::Windows1252},
      {"a lone continuation byte", header + "\x80;-1\n", TextEncoding::Windows1252},
      {"a lead without its continuation", header + "\xC3(;-1\n", TextEncoding::Windows1252},
      {"a four-byte lead with two continuations", header + "\xF0\x9F\x98;-1\n",
       TextEncoding::Windows1252},
      {"a lead as the last byte", header + "\xC3", TextEncoding::Windows1252},
      {"Windows-1252 e acute", header + "Caf\xE9;-1\n", TextEncoding::Windows1252},
      {"the byte order mark over valid UTF-8", "\xEF\xBB\xBF" + header + "Caf\xC3\xA9;-1\n",
       TextEncoding::Utf8},

  };
  testing_support::TempDir dir;
  for (const EncodingCase& c : cases) {
    dir.write("r.csv", c.bytes);
    try {
      bookimport::StatementFile file(dir.path() / "r.csv");
      EXPECT_EQ(file.encoding(), c.encoding) << c.what;
    } catch (const bookimport::StatementError& e) {
      ADD_FAILURE() << c.what << ": " << e.reason;
    }
  }
}

// A byte order mark says UTF-8: a byte no UTF-8 text holds after it is
// refused, rather than the file read as Windows-1252.
TEST(StatementEncoding, AStrayByteAfterTheByteOrderMarkIsRefused) {
  testing_support::TempDir dir;
  dir.write("r.csv",
            "\xEF\xBB\xBF"
            "Date;Libelle;Montant\n05/01/2027;Caf\xE9;-1\n");
  try {
    bookimport::StatementFile file(dir.path() / "r.csv");
    ADD_FAILURE() << "read as "
                  << (file.encoding() == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252");
  } catch (const bookimport::StatementError& e) {
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.reason, "octet 0xE9 qui n'est pas de l'UTF-8, alors que le reste du relevé l'est");
  }
}

// The byte order mark is not part of the first line.
TEST(StatementEncoding, TheByteOrderMarkIsLeftOutOfTheFirstLine) {
  testing_support::TempDir dir;
  dir.write("r.csv",
            "\xEF\xBB\xBF"
            "Date;Libellé\r\nx\n");
  bookimport::StatementFile file(dir.path() / "r.csv");
  std::string line;
  ASSERT_TRUE(file.nextLine(line));
  EXPECT_EQ(line, "Date;Libellé");
  ASSERT_TRUE(file.nextLine(line));
  EXPECT_EQ(line, "x");
  EXPECT_FALSE(file.nextLine(line));
}

// The form is found from the first bytes, whatever the file's name: OFX by
// its header or its opening tag (in any case, after blanks and a byte
// order mark), QIF by its opening line, CSV otherwise.
TEST(StatementEncoding, TheFormIsFoundFromTheFirstBytes) {
  using bookimport::StatementFormat;
  struct FormCase {
    const char* bytes;
    StatementFormat format;
  };
  const FormCase cases[] = {
      {"OFXHEADER:100\r\nDATA:OFXSGML\r\n", StatementFormat::Ofx},
      {"<OFX><SIGNONMSGSRSV1>", StatementFormat::Ofx},
      {"  \r\n<ofx>", StatementFormat::Ofx},
      {"\xEF\xBB\xBF<OFX>", StatementFormat::Ofx},
      {"<?xml version=\"1.0\"?><?OFX OFXHEADER=\"200\"?>", StatementFormat::Ofx},
      {"<?xml version=\"1.0\"?><releve/>", StatementFormat::Csv},
      {"!Type:Bank\n", StatementFormat::Qif},
      {"!Option:AutoSwitch\n", StatementFormat::Qif},
      {"!Account\n", StatementFormat::Qif},
      {"!Clear:AutoSwitch\n", StatementFormat::Qif},
      {"Date;Libellé;Montant\n", StatementFormat::Csv},
      {"OFX;Libellé;Montant\n", StatementFormat::Csv},
      {"", StatementFormat::Csv},
  };
  testing_support::TempDir dir;
  for (const FormCase& c : cases) {
    dir.write("releve.txt", c.bytes);
    bookimport::StatementFile file(dir.path() / "releve.txt");
    EXPECT_EQ(bookimport::formatOf(file), c.format) << c.bytes;
  }
}

// /proc/self/mem is a regular file whose reading at offset 0 fails (EIO):
// the statement is refused with the reason, never read as empty.
TEST(StatementEncoding, AFileThatCannotBeReadIsRefused) {
  try {
    bookimport::StatementFile file("/proc/self/mem");
    std::string line;
    while (file.nextLine(line)) {
    }
    FAIL() << "/proc/self/mem was read to its end";
  } catch (const bookimport::StatementError& e) {
    EXPECT_EQ(e.reason, "lecture impossible");
  }
}

}  // namespace
