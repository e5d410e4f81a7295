/*
 * Gives tests a throwaway folder, a second process that holds the folder lock, and text views of a
 * screen. A TempDir owns its directory until destruction, and a device node made for a test goes
 * inside it, to be removed with it. FolderLockHolder forks a child that reports over a pipe
 * whether it got the lock; the parent later kills and reaps it.
 */
#include "tests/support/test_support.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "console/storage/data_folder_lock.h"

namespace testing_support {

std::filesystem::path deviceForTest(const TempDir& folder, const std::string& name) {
  const std::filesystem::path system = "/dev/" + name;
  if (::geteuid() != 0) return system;
  struct stat device {};
  if (::stat(system.c_str(), &device) != 0) return system;
  const std::filesystem::path copy = folder.path() / ("dev-" + name);
  if (::mknod(copy.c_str(), S_IFCHR | 0666, device.st_rdev) != 0)
    throw std::runtime_error("mknod " + copy.string());
  return copy;
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  // Draws another number while the name is already taken, so a directory left by another run is
  // not reused.
  do {
    path_ = base / ("tresovia-test-" + std::to_string(rd()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload taking an error code does not throw for a failed removal, which in a destructor
  // would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

FolderLockHolder::FolderLockHolder(const std::filesystem::path& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    char held = 0;
    try {
      console::DataFolderLock lock(folder);
      held = lock.held() ? 1 : 0;
      [[maybe_unused]] ssize_t told = ::write(ready[1], &held, 1);
      // Never leaves the block, so `lock` stays alive until the process is killed.
      for (;;) ::pause();
    } catch (...) {
      [[maybe_unused]] ssize_t told = ::write(ready[1], &held, 1);
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  if (child > 0) {
    child_ = child;
    char held = 0;
    // Blocks until the child reports. The parent's write end is closed by now, so a child that
    // dies silently gives end of file, not an endless wait.
    holding_ = ::read(ready[0], &held, 1) == 1 && held == 1;
  }
  ::close(ready[0]);
}

FolderLockHolder::~FolderLockHolder() { killHard(); }

void FolderLockHolder::killHard() {
  // Also guards a failed pipe or fork: child_ is then -1, and kill(-1) would signal every process
  // it may reach.
  if (child_ <= 0) return;
  ::kill(child_, SIGKILL);
  int status = 0;
  // Retried when a signal interrupts the wait, so the child has been reaped before child_ is
  // cleared.
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  holding_ = false;
}

std::string coloursOf(const console::Screen& screen, int row, int col, int length) {
  const console::Cell& first = screen.cell(row, col);
  for (int c = col; c < col + length; ++c) {
    const console::Cell& cell = screen.cell(row, c);
    if (cell.fg != first.fg || cell.bg != first.bg) return "mixed";
  }
  return std::to_string(first.fg) + "/" + std::to_string(first.bg);
}

std::string dump(const console::Screen& screen) {
  std::string out;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|" + screen.rowText(r) + "|\n";
  }
  return out;
}

}  // namespace testing_support
