// No program carries the code with which tests make the data-file layer's
// system calls fail (tests/support/file_fault_seam.h): a user's program must
// never be able to fail a save on purpose. Nor the scripted terminal the tests
// drive the programs' code with (tests/support/scripted_terminal.h: scripted
// keys, the step budget): a program's terminal takes its keys from the user
// only. The symbols of each built program are read with nm, so the check
// holds for what is shipped, whatever the sources say.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"

namespace {

using testing_support::commandAvailable;
using testing_support::CommandRun;
using testing_support::runCommand;

constexpr const char* kPrograms[] = {TRESOVIA_PROGRAM_PATH,
                                     TRESOVIA_INIT_PROGRAM_PATH,
                                     TRESOVIA_EXPORT_PROGRAM_PATH,
                                     TRESOVIA_IMPORT_PROGRAM_PATH,
                                     TRESOVIA_PDF_PROGRAM_PATH,
                                     TRESOVIA_ECRITURES_PROGRAM_PATH,
                                     TRESOVIA_RAPPROCHEMENT_PROGRAM_PATH};

// The names of the arming code; any one of them in a program means it was linked in.
constexpr const char* kTestOnlyNames[] = {"injectFileFailure", "clearFileFailure",
                                          "injectedFileFailure", "console::FileCall",
                                          "file_fault_seam"};

TEST(ProgramsWithoutTestCode, NoProgramContainsTheFileFailureArming) {
  if (!commandAvailable("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  for (const char* program : kPrograms) {
    CommandRun symbols = runCommand({"nm", "-C", "--defined-only", program});
    ASSERT_EQ(symbols.status, 0) << program << ": " << symbols.err;
    // A program without its symbol table would pass whatever it holds.
    ASSERT_NE(symbols.out.find(" T main\n"), std::string::npos)
        << program << " has no symbol table to read";
    for (const char* name : kTestOnlyNames)
      EXPECT_EQ(symbols.out.find(name), std::string::npos) << program << " contains " << name;
  }
}

// The scripted terminal's names: its namespace, its class and its exception.
constexpr const char* kScriptedTerminalNames[] = {"testing_support::", "ScriptedTerminal",
                                                  "StepBudgetExceeded"};

TEST(ProgramsWithoutTestCode, NoProgramContainsTheScriptedTerminal) {
  if (!commandAvailable("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  // Each program with a symbol it must define: the terminal it does run on,
  // where it has one, so that the table read is surely the program's.
  struct Program {
    const char* path;
    const char* ownSymbol;
  };
  for (const Program& p :
       {Program{TRESOVIA_PROGRAM_PATH, "console::TtyTerminal::waitKey"},
        Program{TRESOVIA_INIT_PROGRAM_PATH, "console::OffScreenTerminal::waitKey"},
        Program{TRESOVIA_EXPORT_PROGRAM_PATH, " T main\n"},
        Program{TRESOVIA_IMPORT_PROGRAM_PATH, " T main\n"},
        Program{TRESOVIA_PDF_PROGRAM_PATH, " T main\n"}}) {
    CommandRun symbols = runCommand({"nm", "-C", "--defined-only", p.path});
    ASSERT_EQ(symbols.status, 0) << p.path << ": " << symbols.err;
    ASSERT_NE(symbols.out.find(p.ownSymbol), std::string::npos)
        << p.path << " has no " << p.ownSymbol;
    for (const char* name : kScriptedTerminalNames)
      EXPECT_EQ(symbols.out.find(name), std::string::npos) << p.path << " contains " << name;
  }
}

}  // namespace
