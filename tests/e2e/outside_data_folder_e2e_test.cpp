// The programs that read the books, started in a folder that holds none:
// one line saying that the folder is not a TRESOVIA folder and how to make
// one, the status of books that cannot be read, and nothing written there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

struct ToolRun {
  std::vector<std::string> arguments;  // after the program
  int status;
};

TEST(OutsideADataFolder, TheToolsSayItIsNoTresoviaFolder) {
  const struct {
    std::string program;
    ToolRun run;
  } cases[] = {
      {"tresovia_export", {{}, 1}},
      {"tresovia_export", {{"--xlsx", "livre.xlsx"}, 1}},
      {"tresovia_import", {{"--compte", "1", "releve.csv"}, 5}},
      {"tresovia_import", {{"--compte", "1", "--essai", "releve.csv"}, 5}},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    dir.write("releve.csv", "date,libelle,montant\n01/02/2027,Loyer,-500.00\n");
    std::vector<std::string> line = {e2e::programPath(c.program).string()};
    line.insert(line.end(), c.run.arguments.begin(), c.run.arguments.end());
    const testing_support::CommandRun run = testing_support::runCommand(line, dir.path());
    EXPECT_EQ(run.status, c.run.status) << c.program << run.err;
    EXPECT_EQ(run.err, c.program +
                           " : le dossier courant n'est pas un dossier TRESOVIA (aucun fichier de "
                           "données) ; lancez " +
                           c.program +
                           " dans le dossier des comptes, ou créez-en un avec tresovia_init\n");
    EXPECT_EQ(run.out, "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"releve.csv"}) << c.program;
  }
}

}  // namespace
