// A test on a data folder as the set-up leaves it (twelve empty month files,
// the counter at entry 57 on row 12), with the statements it reads written in
// a folder of their own beside it, for the programs run in the test's own
// process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/sample_files.h"
#include "tests/support/test_support.h"

namespace testing_support {

// What such a program gave: its exit status and what it wrote on each output.
struct ProgramOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

class BookFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int m = 1; m <= 12; ++m) folder.write("cb" + std::to_string(m) + ".dat", "");
    folder.write("compteur.dat", counterLine(57, 12));
  }

  // Writes `bytes` as the statement `name` beside the data folder; its path.
  std::string statement(const std::string& name, const std::string& bytes) {
    statements.write(name, bytes);
    return (statements.path() / name).string();
  }

  // The bytes of the month file of month `m` (1 to 12).
  std::string month(int m) const { return folder.read("cb" + std::to_string(m) + ".dat"); }

  TempDir folder;
  TempDir statements;
};

}  // namespace testing_support
