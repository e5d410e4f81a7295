// The pdf: printer destination: the command it makes, its quoting read back
// by the shell itself, and a report handed to the real tresovia_pdf.
#include "console/printer/pdf_folder_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/printer/printer.h"
#include "console/text/run_time_error.h"
#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

using console::PrinterDestination;

TEST(PdfFolderPrinter, TheFormNamesAFolderFromTheDataFolder) {
  const std::filesystem::path data = "/donnees";
  struct Case {
    const char* setting;
    std::string folder;  // as the command receives it
  };
  // A relative folder is joined to the data folder, an empty one gives the data folder itself, and
  // an absolute one replaces it. In l'été the apostrophe closes the quoted word, is written as \'
  // outside it, and a new quote opens for the rest.
  for (const Case& c :
       {Case{"pdf:impressions", "'/donnees/impressions'"}, Case{"pdf:", "'/donnees'"},
        Case{"pdf:/srv/pdf", "'/srv/pdf'"}, Case{"pdf:l'été", "'/donnees/l'\\''été'"}}) {
    const PrinterDestination destination = console::printerDestination(data, c.setting);
    ASSERT_EQ(destination.kind, PrinterDestination::Kind::Command) << c.setting;
    const std::string tail = " --dossier " + c.folder;
    // The size is asserted first because the subtraction below is unsigned and would wrap around
    // for a command shorter than the tail.
    ASSERT_GE(destination.command.size(), tail.size());
    EXPECT_EQ(destination.command.substr(destination.command.size() - tail.size()), tail);
    // The quote just before --dossier shows that the program's path is quoted as one word too;
    // what precedes its name is left open.
    EXPECT_NE(destination.command.find("tresovia_pdf' --dossier"), std::string::npos)
        << destination.command;
  }
  // Anything else keeps its meaning: a file, a command.
  EXPECT_EQ(console::printerDestination(data, "pdfs/etat.prn").kind,
            PrinterDestination::Kind::File);
  // The prefix is matched in lower case only, so this is an ordinary file name.
  EXPECT_EQ(console::printerDestination(data, "PDF:x").kind, PrinterDestination::Kind::File);
  EXPECT_EQ(console::printerDestination(data, "|lp").command, "lp");
}

TEST(PdfFolderPrinter, TheShellReadsEachQuotedWordBackAsItIs) {
  for (const std::string word :
       {"a b", "l'été", "'", "$(touch x)", "`id`", "a\\b", "*", "-n", ""}) {
    // The bar printed after %s marks where the word ends. The word comes after the format, so "-n"
    // is read as data and not as an option of printf.
    const testing_support::CommandRun run =
        testing_support::runCommand({"sh", "-c", "printf '%s|' " + console::shellQuoted(word)});
    EXPECT_EQ(run.out, word + "|") << word;
  }
}

// A report printed to pdf:impressions becomes a PDF there, made by the
// tresovia_pdf of the build (on the PATH: none stands beside the test).
class PdfFolderPrint : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("TRESOVIA_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const char* path = std::getenv("PATH");
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (std::string(build) + ":" + oldPath_).c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise keep the build
  // folder in front of their PATH.
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
  std::string oldPath_;
  testing_support::TempDir dir;
};

TEST_F(PdfFolderPrint, EachReportIsANewPdfInTheFolder) {
  std::filesystem::create_directory(dir.path() / "impressions");
  console::Printer printer(dir.path(), "pdf:impressions");
  // Both reports go through the same printer, so the count of two below fails if the second
  // replaces the first.
  for (int report = 0; report < 2; ++report) {
    printer.writeCentredLine("BULLETIN");
    printer.endReport();
  }
  int pdfs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "impressions")) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(name.rfind("tresovia-", 0), 0u) << name;
    EXPECT_EQ(entry.path().extension(), ".pdf");
    EXPECT_EQ(dir.read("impressions/" + name).rfind("%PDF-", 0), 0u) << name;
    ++pdfs;
  }
  EXPECT_EQ(pdfs, 2);
}

TEST_F(PdfFolderPrint, AFolderThatDoesNotExistIsAnInputOutputError) {
  console::Printer printer(dir.path(), "pdf:absent");
  // Written outside the try block: the error has to come from endReport, and one thrown here would
  // fail the test.
  printer.writeCentredLine("BULLETIN");
  try {
    printer.endReport();
    FAIL() << "the report was taken";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::DeviceIOError);
  }
}

}  // namespace
