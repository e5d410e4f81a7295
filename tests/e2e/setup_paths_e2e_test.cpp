// The set-up utility's paths that only the real program walks: its failure
// report when a backup copy cannot be made (the file and its rank among the
// 36 creations), and its plain report on a terminal whose type is unknown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

// The 35 data files, in the order of their first creation.
std::vector<std::string> dataFiles() {
  std::vector<std::string> names = {"coul.dat",     "banq.dat",  "empr1.dat",
                                    "empr2.dat",    "empr3.dat", "compte.dat",
                                    "compteur.dat", "ttg.dat",   "ttgan.dat"};
  for (int m = 1; m <= 12; ++m) names.push_back("cb" + std::to_string(m) + ".dat");
  for (int m = 1; m <= 12; ++m) names.push_back("tt" + std::to_string(m) + ".dat");
  names.push_back("empr.dat");
  names.push_back("pointage.dat");
  return names;
}

std::map<std::string, std::string> filesOf(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (name.front() == '.') continue;  // the folder's lock
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Before the new files are made, the old ones are copied into a backup, in
// the order of their first creation: the k-th copy is the k-th data file.
// Its rank in the report is that of the file's first creation among the 36
// (ttg.dat and ttgan.dat are created twice, so empr.dat is the 36th).
TEST(SetupPaths, AFailedBackupCopyNamesTheFileAndItsRank) {
  struct Case {
    int copy;
    const char* file;
    const char* rank;
  };
  const Case cases[] = {{1, "coul.dat", "1re"}, {7, "compteur.dat", "7e"}, {8, "ttg.dat", "8e"},
                        {10, "cb1.dat", "10e"}, {22, "tt1.dat", "22e"},    {34, "empr.dat", "36e"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing_support::TempDir dir;
    for (const std::string& name : dataFiles()) dir.write(name, "ancien " + name + "\r\n");
    const std::map<std::string, std::string> before = filesOf(dir.path());
    testing_support::CommandRun run = testing_support::runCommand(
        {e2e::programPath("tresovia_init").string()}, dir.path(),
        {{"LD_PRELOAD", std::string(FAULT_SHIM_PATH)},
         {"FAULT_DIR", dir.path().string()},
         {"FAULT_KIND", std::string("open")},
         {"FAULT_AT", std::to_string(c.copy)},
         {"FAULT_ACTION", std::string("ENOSPC")},
         {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("Erreur 61 : Disque saturé (sauvegarde de ") + c.file + ", " +
                           c.rank + " sur 37)\n");
    EXPECT_EQ(filesOf(dir.path()), before) << "no file may change";
  }
}

// A terminal whose type has no description still gets its files, and the
// progress as plain lines.
TEST(SetupPaths, AnUnknownTerminalTypeGetsThePlainReportAndTheFiles) {
  testing_support::TempDir dir;
  vt::PtyProgram program({e2e::programPath("tresovia_init").string()}, dir.path(),
                         "terminal-sans-description");
  const int status = program.waitForExit(30000);
  ASSERT_NE(status, -1) << program.screen().text();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string out = program.output();
  EXPECT_NE(out.find("CREATION DES FICHIERS GESTION PERIPHERIQUES"), std::string::npos) << out;
  EXPECT_NE(out.find("fichier 35"), std::string::npos) << out;
  EXPECT_NE(out.find("TOUS LES FICHIERS SONT CREES"), std::string::npos) << out;
  const std::map<std::string, std::string> files = filesOf(dir.path());
  EXPECT_EQ(files.size(), 35u);
  for (const std::string& name : dataFiles()) EXPECT_EQ(files.count(name), 1u) << name;
  EXPECT_EQ(files.at("coul.dat"), " 6 \r\n");
  EXPECT_EQ(files.at("compteur.dat"), " 1 " + std::string(11, ' ') + " 1 \r\n");
}

}  // namespace
