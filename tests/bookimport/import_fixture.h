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
#include "tests/support/book_folder_test.h"
#include "tests/support/sample_files.h"
#include "tests/support/test_support.h"

namespace import_testing {

using testing_support::counterLine;

using ImportOutcome = testing_support::ProgramOutcome;

class ImportTest : public testing_support::BookFolderTest {
 protected:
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
};

}  // namespace import_testing
