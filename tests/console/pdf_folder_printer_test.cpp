// The pdf: printer destination: the command it makes, its quoting read back
// by the shell itself, a report handed to the real tresovia_pdf, and what a
// planted one says on its standard output.
#include "console/printer/pdf_folder_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/printer/printer.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/command_run.h"
#include "tests/support/scripted_terminal.h"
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

// A missing folder is told as such, with its name, and nothing is started:
// the report shows no command line, which would tell the user nothing.
TEST_F(PdfFolderPrint, AFolderThatDoesNotExistIsReportedByItsName) {
  console::Printer printer(dir.path(), "pdf:absent");
  try {
    printer.writeCentredLine("BULLETIN");
    FAIL() << "the report was taken";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::DeviceUnavailable);
    EXPECT_EQ(e.place, "dossier introuvable : absent");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent"));
  // A folder made meanwhile takes the next report.
  std::filesystem::create_directory(dir.path() / "absent");
  printer.abandonReport();
  printer.writeCentredLine("BULLETIN");
  printer.endReport();
  EXPECT_FALSE(std::filesystem::is_empty(dir.path() / "absent"));
}

// The row of `said` centred (UTF-8 here, one column a character).
std::string centredRow(const std::string& said) {
  std::size_t columns = 0;
  for (unsigned char c : said) columns += (c & 0xC0) != 0x80 ? 1 : 0;
  const std::size_t left = (80 - columns) / 2;
  return std::string(left, ' ') + said + std::string(80 - columns - left, ' ');
}

// The one file in `folder`.
std::string onlyFileIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), 1u);
  return names.empty() ? "" : names[0];
}

// Once the PDF is made, the last row says which file it is, centred in the
// printer notice's colours (black on light grey).
TEST_F(PdfFolderPrint, TheLastRowSaysWhichFileThePdfIs) {
  std::filesystem::create_directory(dir.path() / "impressions");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path(), "pdf:impressions");
  con.printer.writeCentredLine("BULLETIN");
  con.printer.endReport();
  const std::string made = onlyFileIn(dir.path() / "impressions");
  EXPECT_TRUE(std::regex_match(made, std::regex(R"(tresovia-\d{8}-\d{6}\.pdf)"))) << made;
  EXPECT_EQ(con.screen.rowText(25), centredRow("PDF écrit : impressions/" + made));
  for (const console::Cell& cell : con.screen.rowCells(25)) {
    EXPECT_EQ(cell.fg, 0);
    EXPECT_EQ(cell.bg, 7);
  }
}

// A tresovia_pdf planted on the PATH in place of the real one: it takes the
// report and then runs the shell lines given.
class PlantedPdfProgram : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(bin.path() / "bin");
    std::filesystem::create_directory(dir.path() / "impressions");
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", ((bin.path() / "bin").string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
  void plant(const std::string& lines) {
    bin.write("bin/tresovia_pdf",
              "#!/bin/sh\ncat > \"$(dirname \"$0\")/recu.prn\"\n" + lines + "\n");
    std::filesystem::permissions(bin.path() / "bin/tresovia_pdf",
                                 std::filesystem::perms::owner_all);
  }
  std::string lastRowAfterAReport() {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path(), "pdf:impressions");
    con.printer.writeCentredLine("BULLETIN");
    con.printer.endReport();
    return con.screen.rowText(25);
  }
  std::string oldPath_;
  testing_support::TempDir bin;
  testing_support::TempDir dir;
};

// A command that names no file, or names it in a form that is no plain
// file name, leaves the notice naming the folder: nothing else it says
// reaches the screen.
TEST_F(PlantedPdfProgram, WhatIsNoFileNameLeavesTheFolderNamed) {
  const std::string folder = centredRow("PDF écrit dans le dossier impressions");
  struct Case {
    const char* what;
    std::string output;  // shell lines
  } cases[] = {
      {"nothing said", "true"},
      {"an escape sequence", "printf 'impressions/\\033[2Jx.pdf\\n'"},
      {"not a PDF", "echo impressions/tresovia.prn"},
      {"a folder", "echo impressions/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plant(c.output);
    EXPECT_EQ(lastRowAfterAReport(), folder);
  }
}

// Far more said than a pipe holds: the command is not left blocked on it,
// and the last line still names the file.
TEST_F(PlantedPdfProgram, ACommandThatSaysMuchIsNotHeldAndItsLastLineCounts) {
  plant("yes x | head -c 300000; echo impressions/tresovia-x.pdf");
  EXPECT_EQ(lastRowAfterAReport(), centredRow("PDF écrit : impressions/tresovia-x.pdf"));
}

// What the command says in pieces, the last of a single byte, is kept
// whole: that byte ends the file's name.
TEST_F(PlantedPdfProgram, TheLastByteSaidAloneIsKept) {
  plant("printf impressions/tresovia-x.pd; sleep 0.3; printf f");
  EXPECT_EQ(lastRowAfterAReport(), centredRow("PDF écrit : impressions/tresovia-x.pdf"));
}

// A report cut short gives up on a command that goes on running after it
// has said something: the printer does not wait on what it may say next.
TEST_F(PlantedPdfProgram, AnAbandonedReportIsNotHeldByACommandThatGoesOn) {
  plant(
      "echo $$ > \"$(dirname \"$0\")/pid.tmp\"\n"
      "mv \"$(dirname \"$0\")/pid.tmp\" \"$(dirname \"$0\")/pid\"\n"
      "echo impressions/tresovia-x.pdf\nexec sleep 20");
  console::Printer printer(dir.path(), "pdf:impressions", 50);
  printer.writeCentredLine("BULLETIN");
  printer.abandonReport();
  // Returned with the command still running: it is ended here.
  const std::filesystem::path pidFile = bin.path() / "bin/pid";
  for (int look = 0; look < 2000 && !std::filesystem::exists(pidFile); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(std::filesystem::exists(pidFile));
  const pid_t pid = std::stoi(bin.read("bin/pid"));
  EXPECT_EQ(::kill(pid, 0), 0) << "the command had ended";
  // The shell that ran it, left to finish on its own, is the printer's child.
  ::kill(pid, SIGKILL);
  ::waitpid(-1, nullptr, 0);
}

// The end of what the command says is its end even when errno still holds
// an interruption from before: the printer stops reading there.
TEST_F(PlantedPdfProgram, TheEndOfWhatIsSaidIsHeardWhateverErrnoHeld) {
  const std::filesystem::path shellFile = bin.path() / "bin/shell";
  bin.write("bin/tresovia_pdf",
            "#!/bin/sh\nIFS= read -r line\necho $PPID > \"$(dirname \"$0\")/shell.tmp\"\n"
            "mv \"$(dirname \"$0\")/shell.tmp\" \"$(dirname \"$0\")/shell\"\n");
  std::filesystem::permissions(bin.path() / "bin/tresovia_pdf", std::filesystem::perms::owner_all);
  console::Printer printer(dir.path(), "pdf:impressions", 50);
  printer.writeCentredLine("BULLETIN");
  // The shell that ran the command has ended (a zombie not yet awaited):
  // nothing writes on the pipe of what it says any more.
  auto shellProc = [&] {
    const std::string said = bin.read("bin/shell");
    return std::filesystem::path("/proc") / said.substr(0, said.find('\n'));
  };
  auto ended = [&] {
    if (!std::filesystem::exists(shellFile)) return false;
    std::ifstream stat(shellProc() / "stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "Z";
  };
  for (int look = 0; look < 2000 && !ended(); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(ended());
  errno = EINTR;
  printer.abandonReport();
  // Returned, and the shell awaited.
  EXPECT_FALSE(std::filesystem::exists(shellProc()));
}

TEST(PdfFolderPrinter, TheNoticeAndThePlaceNameTheFolderWithinTheRow) {
  const std::string longName = "/home/utilisateur/comptabilite/2027/impressions/bulletins-mensuels";
  struct Case {
    std::string named;
    std::string notice;   // UTF-8 here, code page 437 on the screen
    std::string missing;  // the place of a missing folder
    std::string other;    // the place of any other failure
  } cases[] = {
      {"impressions", "PDF écrit dans le dossier impressions", "dossier introuvable : impressions",
       "dossier PDF impressions"},
      {"", "PDF écrit dans le dossier courant", "dossier introuvable : .", "dossier PDF ."},
      {longName,
       // 80 columns; the report's line "Périphérique non disponible (...)" and
       // "Erreur d'entrée/sortie sur périphérique (...)" 80 columns too.
       "PDF écrit dans le dossier ...ur/comptabilite/2027/impressions/bulletins-mensuels",
       "dossier introuvable : ...ssions/bulletins-mensuels",
       "dossier PDF ...ions/bulletins-mensuels"},
      {"été", "PDF écrit dans le dossier été", "dossier introuvable : été", "dossier PDF été"},
      // Accented letters in the part left out count one column each.
      {"/home/hélène/comptabilité-générale/été-2027/impressions/relevés-mensuels-été",
       "PDF écrit dans le dossier ...-générale/été-2027/impressions/relevés-mensuels-été",
       "dossier introuvable : ...ions/relevés-mensuels-été",
       "dossier PDF ...ns/relevés-mensuels-été"},
  };
  for (const Case& c : cases) {
    const console::PdfFolder folder{"/donnees/x", c.named};
    EXPECT_EQ(console::pdfWrittenNotice(folder), console::cp437(c.notice)) << c.named;
    EXPECT_LE(console::pdfWrittenNotice(folder).size(), 80u);
    EXPECT_EQ(console::pdfFolderPlace(folder, console::PdfFolderFailure::Missing), c.missing);
    EXPECT_EQ(console::pdfFolderPlace(folder, console::PdfFolderFailure::Other), c.other);
  }
}

// What the command says it wrote, from its standard output: the last
// line's plain file name, or nothing.
TEST(PdfFolderPrinter, TheFileNameIsTheLastLinesPlainPdfName) {
  struct Case {
    std::string said;
    std::optional<std::string> name;
  } cases[] = {
      {"/donnees/impressions/tresovia-20270105-143000.pdf\n", "tresovia-20270105-143000.pdf"},
      {"impressions/tresovia-20270105-143000-2.pdf", "tresovia-20270105-143000-2.pdf"},
      {"tresovia-20270105-143000.pdf\n", "tresovia-20270105-143000.pdf"},
      {"bruit\nautre/ligne\nimpressions/a.pdf\n", "a.pdf"},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"impressions/\n", std::nullopt},
      {"impressions/.pdf\n", std::nullopt},
      {"impressions/etat.prn\n", std::nullopt},
      {"impressions/a\x1b[2J.pdf\n", std::nullopt},
      {"impressions/\xc3\xa9t\xc3\xa9.pdf\n", std::nullopt},
      {"impressions/a.pdf\r\n", std::nullopt},
      {"impressions/a.pdf\n\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(console::pdfFileNamed(c.said), c.name) << c.said;
}

TEST(PdfFolderPrinter, TheNoticeNamesTheFileWithinTheRow) {
  const std::string file = "tresovia-20270105-143000.pdf";
  struct Case {
    std::string named;
    std::optional<std::string> file;
    std::string notice;  // UTF-8 here, code page 437 on the screen
  } cases[] = {
      {"impressions", file, "PDF écrit : impressions/tresovia-20270105-143000.pdf"},
      {"impressions/", file, "PDF écrit : impressions/tresovia-20270105-143000.pdf"},
      {"", file, "PDF écrit : tresovia-20270105-143000.pdf"},
      {"été", file, "PDF écrit : été/tresovia-20270105-143000.pdf"},
      // 80 columns, the path's end kept after "...".
      {"/home/utilisateur/comptabilite/2027/impressions/bulletins-mensuels", file,
       "PDF écrit : .../2027/impressions/bulletins-mensuels/tresovia-20270105-143000.pdf"},
      {"/home/hélène/comptabilité-générale/été-2027/impressions/relevés-mensuels-été", file,
       "PDF écrit : ...027/impressions/relevés-mensuels-été/tresovia-20270105-143000.pdf"},
      {"impressions", std::nullopt, "PDF écrit dans le dossier impressions"},
  };
  for (const Case& c : cases) {
    const console::PdfFolder folder{"/donnees/x", c.named};
    const std::string notice = console::pdfWrittenNotice(folder, c.file);
    EXPECT_EQ(notice, console::cp437(c.notice)) << c.named;
    EXPECT_LE(notice.size(), 80u);
  }
}

}  // namespace
