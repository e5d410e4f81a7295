// A data folder as the set-up leaves it (twelve empty month files, the
// counter, an empty pointage.dat), month files written as the capture writes
// them, statements beside it, and the two programs run over it in the test's
// own process.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bankwork/ecritures_run.h"
#include "bankwork/rapprochement_run.h"
#include "bankwork/work_options.h"
#include "console/command_line.h"
#include "tests/support/book_folder_test.h"
#include "tests/support/sample_files.h"
#include "tests/support/test_support.h"

namespace bankwork_testing {

using testing_support::counterLine;

// One entry line as the capture writes it.
inline std::string entryLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "\"" : ",\"") + field + "\"";
  return line + "\r\n";
}

using Outcome = testing_support::ProgramOutcome;

enum class Output { Terminal, Pipe };

// The folder also holds an empty pointage.dat, as the set-up leaves it.
class BankWorkTest : public testing_support::BookFolderTest {
 protected:
  void SetUp() override {
    BookFolderTest::SetUp();
    folder.write("pointage.dat", "");
  }

  Outcome entries(const std::vector<std::string>& args, Output output = Output::Pipe) {
    const console::CommandLineRequest request = read(
        bankwork::kEntriesProgram, args, bankwork::kEntriesOptions, bankwork::kEntriesValueOptions);
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status =
        bankwork::runEntries(folder.path(), request, output == Output::Terminal, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  Outcome reconcile(const std::vector<std::string>& args, Output output = Output::Terminal) {
    const console::CommandLineRequest request =
        read(bankwork::kReconcileProgram, args, bankwork::kReconcileOptions,
             bankwork::kReconcileValueOptions);
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status =
        bankwork::runReconciliation(folder.path(), request, output == Output::Terminal, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

 private:
  template <std::size_t N, std::size_t V>
  static console::CommandLineRequest read(const char* program, const std::vector<std::string>& args,
                                          const std::string_view (&own)[N],
                                          const std::string_view (&valued)[V]) {
    std::vector<const char*> argv = {program};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    console::CommandLineRequest request =
        console::readCommandLine(program, static_cast<int>(argv.size()), argv.data(), own, valued,
                                 console::OperandUse::Kept);
    EXPECT_EQ(request.kind, console::CommandLineRequest::Kind::Run) << request.refusal;
    return request;
  }
};

}  // namespace bankwork_testing
