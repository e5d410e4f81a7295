// tresovia_pdf at the edges of its command line and of its input: help or
// version beside an option it does not know is refused, whatever their
// order; a folder as standard input is a reading error, said at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "printpdf/pdf_run.h"
#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

using Kind = console::CommandLineRequest::Kind;

// Runs the parser in this process and keeps only the kind of request it settles on. The program's
// name fills argv[0], as in a real call, so a case lists just what follows it: {"a.prn", "--help"}
// is read with a count of 3. The pointers borrow from `arguments`, which outlives the call.
Kind kindOf(std::vector<std::string> arguments) {
  std::vector<const char*> argv = {"tresovia_pdf"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return printpdf::readPdfCommandLine(static_cast<int>(argv.size()), argv.data()).request.kind;
}

TEST(PdfCommandEdges, HelpOrVersionBesideAnUnknownOptionIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
  };
  const Case cases[] = {
      {{"--help"}, Kind::ShowHelp},
      {{"-h"}, Kind::ShowHelp},
      {{"--version"}, Kind::ShowVersion},
      {{"a.prn", "--help"}, Kind::ShowHelp},
      {{"--help", "--version"}, Kind::ShowHelp},
      {{"--help", "--bogus"}, Kind::Refuse},
      {{"--bogus", "--help"}, Kind::Refuse},
      {{"-h", "--bogus"}, Kind::Refuse},
      {{"--version", "--bogus"}, Kind::Refuse},
      {{"--bogus", "--version"}, Kind::Refuse},
      {{"a.prn"}, Kind::Run},
      {{"-"}, Kind::Run},
  };
  for (const Case& c : cases) {
    // The arguments joined for the failure message, since EXPECT_EQ lets the loop go on and
    // several cases may fail.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(kindOf(c.arguments), c.kind) << shown;
  }
}

std::string program() {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return (std::filesystem::path(build != nullptr ? build : ".") / "tresovia_pdf").string();
}

TEST(PdfCommandEdges, AFolderAsStandardInputIsAReadingError) {
  testing_support::TempDir dir;
  // Relative to workDir below, which is how the shell finds it as "dossier".
  std::filesystem::create_directory(dir.path() / "dossier");
  testing_support::CommandSetting setting;
  setting.workDir = dir.path();
  setting.environment = {{"P", program()}};
  // Turns an endless retry into a failed check instead of a test that hangs.
  setting.timeLimit = std::chrono::milliseconds(5'000);
  // The shell is there for the redirection: opening a folder for reading succeeds, and it is the
  // program's first read() that fails, with EISDIR.
  const testing_support::CommandRun run =
      testing_support::runCommand({"sh", "-c", "$P < dossier"}, setting);
  EXPECT_FALSE(run.timedOut) << "the reading of a folder was tried again for ever";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tresovia_pdf : erreur de lecture du flux\n");
  // No beginning of a PDF may come out before the error.
  EXPECT_EQ(run.out, "");
}

}  // namespace
