// The built programs carry none of the machinery the tests drive them with:
// no symbol of the scripted terminal, its step budget or anything else of
// tests/support (namespace testing_support) is defined in any of them. Read
// from the programs' own symbol tables, so a link list that pulls the test
// library in, directly or through another library, is caught.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"

namespace {

using testing_support::CommandRun;
using testing_support::runCommand;

// The symbols `program` defines, one a line, their names demangled.
std::vector<std::string> definedSymbols(const std::string& program) {
  CommandRun nm = runCommand({"nm", "-C", "--defined-only", program});
  EXPECT_EQ(nm.status, 0) << program << ": " << nm.err;
  std::vector<std::string> symbols;
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) symbols.push_back(line);
  return symbols;
}

bool defines(const std::vector<std::string>& symbols, const std::string& name) {
  for (const std::string& line : symbols)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

struct Program {
  const char* name;
  // A symbol the program must define: the proof that its table was read.
  const char* ownSymbol;
};

TEST(ProgramContents, NoProgramDefinesASymbolOfTheTestMachinery) {
  if (!testing_support::commandAvailable("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  const std::string dir = TRESOVIA_BINARY_DIR;
  for (const Program& p : {Program{"tresovia", "console::TtyTerminal::waitKey"},
                           Program{"tresovia_init", "console::OffScreenTerminal::waitKey"},
                           Program{"tresovia_export", "main"}, Program{"tresovia_import", "main"},
                           Program{"tresovia_pdf", "main"}}) {
    const std::vector<std::string> symbols = definedSymbols(dir + "/" + p.name);
    ASSERT_TRUE(defines(symbols, p.ownSymbol)) << p.name << " has no " << p.ownSymbol;
    for (const char* machinery : {"testing_support::", "ScriptedTerminal", "StepBudgetExceeded"})
      EXPECT_FALSE(defines(symbols, machinery)) << p.name << " contains " << machinery;
  }
}

}  // namespace
