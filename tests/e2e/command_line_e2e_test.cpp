// The command line of the real programs, run as a script runs them (no
// terminal): --help, -h and --version answer on standard output with status
// 0, anything else is refused in one line on standard error with status 2,
// and in every case the data folder is left exactly as it was: no lock
// taken, no interrupted save finished, no file created, no backup made.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/folder_state.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::TempDir;

// A folder as a kill during a save leaves it: books, and the hidden
// temporary file of a save never decided, which any start of a program
// removes before it reads anything.
void fillWithInterruptedBooks(const TempDir& folder) {
  folder.write("coul.dat", " 3 \r\n");
  folder.write("compteur.dat", " 12            12 \r\n");
  folder.write("cb1.dat", "\"1\",\"Loyer\",\"\",\"500\",\"d\",\"01/01\"\r\n");
  folder.write(".coul.dat.a1b2c3d4.tmp", " 5 \r\n");
}

// Bytes that would drive a terminal: every control byte but the line end.
bool holdsControlBytes(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
  return false;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::size_t columnsOf(const std::string& utf8) {
  std::size_t columns = 0;
  for (unsigned char c : utf8) columns += (c & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

CommandRun run(const std::string& program, const std::vector<std::string>& arguments,
               const fs::path& folder) {
  // Absolute, since the program starts in `folder`.
  std::vector<std::string> argv = {fs::absolute(e2e::programPath(program)).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return testing_support::runCommand(argv, folder, {{"TERM", "xterm-256color"}});
}

struct Answer {
  std::vector<std::string> arguments;
  enum class Kind { Help, Version, Refusal } kind;
  std::string quoted;  // Refusal: how the line quotes the argument refused
};

const std::vector<Answer>& answers() {
  static const std::vector<Answer> cases = {
      {{"--help"}, Answer::Kind::Help, ""},
      {{"-h"}, Answer::Kind::Help, ""},
      {{"--version"}, Answer::Kind::Version, ""},
      {{"--version", "--help"}, Answer::Kind::Help, ""},
      {{"--aide"}, Answer::Kind::Refusal, "option inconnue « --aide »"},
      {{"-x"}, Answer::Kind::Refusal, "option inconnue « -x »"},
      {{"/home/compta"}, Answer::Kind::Refusal, "argument inattendu « /home/compta »"},
      {{"compta", "autre"}, Answer::Kind::Refusal, "argument inattendu « compta »"},
      {{"--help", "compta"}, Answer::Kind::Refusal, "argument inattendu « compta »"},
      {{"\x1b[2J"}, Answer::Kind::Refusal, "argument inattendu « ?[2J »"},
  };
  return cases;
}

struct Program {
  std::string name;
  std::vector<std::string> helpMentions;  // what its usage must tell
};

// Test names show the program, not its bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class CommandLineEndToEnd : public ::testing::TestWithParam<Program> {};

TEST_P(CommandLineEndToEnd, AnswersOrRefusesWithoutTouchingTheFolder) {
  const Program& program = GetParam();
  for (const Answer& answer : answers()) {
    std::string shown = program.name;
    for (const std::string& a : answer.arguments) shown += " " + a;
    SCOPED_TRACE(shown);
    TempDir folder;
    fillWithInterruptedBooks(folder);
    const std::map<std::string, std::string> before = testing_support::folderState(folder.path());

    CommandRun result = run(program.name, answer.arguments, folder.path());

    EXPECT_FALSE(result.signalled);
    EXPECT_FALSE(holdsControlBytes(result.out)) << result.out;
    EXPECT_FALSE(holdsControlBytes(result.err)) << result.err;
    switch (answer.kind) {
      case Answer::Kind::Help:
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.rfind("Usage : " + program.name + " ", 0), 0u) << result.out;
        for (const std::string& mention : program.helpMentions)
          EXPECT_NE(result.out.find(mention), std::string::npos) << mention;
        break;
      case Answer::Kind::Version:
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, program.name + " " + TRESOVIA_VERSION + "\n");
        break;
      case Answer::Kind::Refusal:
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(program.name + " : " + answer.quoted, 0), 0u) << result.err;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.back(), '\n');
        EXPECT_NE(result.err.find(program.name + " --help"), std::string::npos) << result.err;
        break;
    }
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << "the folder was changed";
  }
}

TEST_P(CommandLineEndToEnd, TheUsageFitsOneScreenWithThePromptAfterIt) {
  const Program& program = GetParam();
  TempDir folder;
  CommandRun result = run(program.name, {"--help"}, folder.path());
  ASSERT_EQ(result.status, 0);
  std::vector<std::string> lines = linesOf(result.out);
  EXPECT_LE(lines.size(), 24u);
  for (const std::string& line : lines) EXPECT_LE(columnsOf(line), 80u) << line;
  EXPECT_EQ(result.out.back(), '\n');
}

// The lock is the first thing a run takes: an answer that needs no folder
// must come before it, and so while another program holds the folder.
TEST_P(CommandLineEndToEnd, AnswersWhileAnotherProgramHoldsTheFolder) {
  const Program& program = GetParam();
  TempDir folder;
  fillWithInterruptedBooks(folder);
  testing_support::FolderLockHolder other(folder.path());
  ASSERT_TRUE(other.holding());
  EXPECT_EQ(run(program.name, {"--version"}, folder.path()).status, 0);
  EXPECT_EQ(run(program.name, {"--help"}, folder.path()).status, 0);
  EXPECT_EQ(run(program.name, {"compta"}, folder.path()).status, 2);
  CommandRun plain = run(program.name, {}, folder.path());
  EXPECT_EQ(plain.status, 3) << "without arguments the program runs, and finds the folder held";
}

INSTANTIATE_TEST_SUITE_P(
    EachProgram, CommandLineEndToEnd,
    ::testing::Values(Program{"tresovia",
                              {"dossier courant", "tresovia_init", "TRESOVIA_PRINTER",
                               "imprimante.prn", "|lp -o raw", "Entrée", "Échap", "flèches",
                               "Ctrl+C", "SORTIE", "entre guillemets", "point décimal",
                               "Échap efface", "man tresovia\n"}},
                      Program{"tresovia_init",
                              {"dossier courant", "remplacés", "sauvegarde-AAAAMMJJ-HHMMSS/",
                               "man tresovia_init\n"}},
                      Program{"tresovia_export",
                              {"dossier courant", "--totaux", "--lf", "CR LF", "Montant signé",
                               "15 chiffres", "Codes de retour", "man tresovia_export\n"}}),
    [](const ::testing::TestParamInfo<Program>& each) { return each.param.name; });

// Without arguments, the programs run as before: the main program asks for a
// terminal, the set-up creates the files (and finishes the interrupted save).
TEST(CommandLineEndToEnd, WithoutArgumentsBothProgramsRunAsBefore) {
  TempDir folder;
  fillWithInterruptedBooks(folder);
  CommandRun main = run("tresovia", {}, folder.path());
  EXPECT_EQ(main.status, 2);
  EXPECT_NE(main.err.find("terminal"), std::string::npos) << main.err;
  EXPECT_FALSE(folder.exists(".coul.dat.a1b2c3d4.tmp")) << "the start cleans up";

  CommandRun setup = run("tresovia_init", {}, folder.path());
  EXPECT_EQ(setup.status, 0) << setup.err;
  EXPECT_EQ(folder.read("coul.dat"), " 6 \r\n");
  EXPECT_NE(setup.out.find("Anciens fichiers copiés dans sauvegarde-"), std::string::npos)
      << setup.out;
}

}  // namespace
