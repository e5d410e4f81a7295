// A data folder as tresovia_init leaves it (twelve empty month files, the
// counter), statements written beside it, and runs of the import over them
// in the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bookimport/import_options.h"
#include "bookimport/import_run.h"
#include "tests/support/sample_files.h"
#include "tests/support/test_support.h"

namespace import_testing {

using testing_support::counterLine;

struct ImportOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

class ImportTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int m = 1; m <= 12; ++m) folder.write("cb" + std::to_string(m) + ".dat", "");
    folder.write("compteur.dat", counterLine(57, 12));
  }

  // Writes `bytes` as the statement `name` beside the data folder; its path.
  std::string statement(const std::string& name, const std::string& bytes) {
    std::string path = (statements.path() / name).string();
    statements.write(name, bytes);
    return path;
  }

  // tresovia_import with `args`, run on the data folder.
  ImportOutcome import(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"tresovia_import"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    bookimport::ImportCommand command =
        bookimport::readImportCommand(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.kind, bookimport::ImportCommand::Kind::Run) << command.refusal;
    std::ostringstream out, err;
    ImportOutcome outcome;
    outcome.status = bookimport::runImport(folder.path(), command.request, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  std::string month(int m) const { return folder.read("cb" + std::to_string(m) + ".dat"); }

  testing_support::TempDir folder;
  testing_support::TempDir statements;
};

}  // namespace import_testing
