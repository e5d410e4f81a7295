// A whole headless run of the program fed arbitrary keys (fuzz_support.h), in
// a data folder set up as the set-up utility leaves it. The run must end: by
// an exit item, by its error or break report, or by waiting for a key when
// the keys have run out. A run that goes on drawing or pausing past the step
// budget without taking a key is a finding (a loop that would never end), as
// is any other exception, any exit status but 0 or 1, and any sanitizer
// report. The printer writes to /dev/null, so that no run can fill the disk.
//
// The data folder is set up once; after each run every file that changed is
// put back and every new file removed, which costs far less than a new set-up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/fatal_error.h"
#include "console/text/run_time_error.h"
#include "fuzz/fuzz_support.h"
#include "setup/data_files_setup.h"
#include "shell/program.h"
#include "tests/support/scripted_terminal.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::finding;

// A key may cost this much: far more than the longest screen or report the
// program draws for one key, far less than a loop that never ends.
constexpr std::int64_t kScreenChangesPerKey = 2'000'000;
constexpr std::int64_t kVirtualMicrosPerKey = 3'600'000'000;  // an hour of pauses

// One file of the data folder as the set-up left it, and how to tell that a
// run changed it (a replaced file has a new inode).
struct SavedFile {
  std::string bytes;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
};

bool sameFile(const struct stat& now, const SavedFile& saved) {
  return now.st_ino == saved.inode && now.st_size == saved.size &&
         now.st_mtim.tv_sec == saved.modified.tv_sec &&
         now.st_mtim.tv_nsec == saved.modified.tv_nsec;
}

void remember(const fs::path& path, SavedFile& saved) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) finding("fichier de données disparu", path.string());
  saved.inode = status.st_ino;
  saved.size = status.st_size;
  saved.modified = status.st_mtim;
}

class DataFolder {
 public:
  DataFolder() : directory_("programme") {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, directory_.path());
    setup::createDataFiles(con);
    for (const auto& entry : fs::directory_iterator(directory_.path())) {
      SavedFile& saved = files_[entry.path().filename().string()];
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      saved.bytes = bytes.str();
      remember(entry.path(), saved);
    }
  }

  const fs::path& path() const { return directory_.path(); }

  // Puts back every file as the set-up left it and removes the others.
  void restore() {
    std::vector<fs::path> strangers;
    for (const auto& entry : fs::directory_iterator(path())) {
      if (files_.count(entry.path().filename().string()) == 0) strangers.push_back(entry.path());
    }
    for (const fs::path& stranger : strangers) fs::remove_all(stranger);
    for (auto& [name, saved] : files_) {
      const fs::path file = path() / name;
      struct stat status {};
      if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
          sameFile(status, saved)) {
        continue;
      }
      ::chmod(file.c_str(), 0644);
      const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (descriptor < 0 || ::write(descriptor, saved.bytes.data(), saved.bytes.size()) !=
                                static_cast<ssize_t>(saved.bytes.size())) {
        finding("fichier de données impossible à remettre", file.string());
      }
      ::close(descriptor);
      remember(file, saved);
    }
  }

 private:
  fuzzing::ScratchDirectory directory_;
  std::map<std::string, SavedFile> files_;
};

DataFolder* folder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new DataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string where =
      fuzzing::visible(std::string_view(reinterpret_cast<const char*>(data), size).substr(0, 300));
  {
    testing_support::ScriptedTerminal terminal;
    terminal.setStepBudget(kScreenChangesPerKey, kVirtualMicrosPerKey);
    console::Console con(terminal, folder->path(), "/dev/null");
    fuzzing::typeKeys(terminal, data, size);
    try {
      const int status = tresovia::runProgram(con);
      if (status != 0 && status != console::kExitAfterReport) {
        finding("code de sortie inattendu", std::to_string(status) + " : " + where);
      }
    } catch (const console::KeysExhausted&) {
    } catch (const testing_support::StepBudgetExceeded&) {
      finding("le programme travaille sans fin sans demander de touche",
              std::to_string(terminal.scriptedKeysLeft()) + " touche(s) restante(s) : " + where);
    }
    if (terminal.stepBudgetExceeded()) {
      finding("dépassement du budget d'étapes avalé par le programme", where);
    }
  }
  folder->restore();
  return 0;
}
