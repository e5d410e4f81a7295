/*
 * Walks a folder tree and turns each entry into one line of text, keyed by its relative path. The
 * map sorts the keys, so the order in which the system lists the entries does not affect a
 * comparison.
 */
#include "tests/support/folder_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

std::map<std::string, std::string> folderState(const fs::path& folder) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(entry.path().c_str(), &status) != 0)
      throw fs::filesystem_error("lstat", entry.path(),
                                 std::error_code(errno, std::generic_category()));
    std::ostringstream description;
    // st_mode carries the file type as well: a regular file with permissions 644 prints as 100644.
    // The access time is left out, since reading the bytes below may change it.
    description << "mode " << std::oct << status.st_mode << std::dec << ", mtime "
                << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec;
    if (S_ISREG(status.st_mode)) {
      std::string bytes;
      if ((status.st_mode & S_IRUSR) != 0 || ::geteuid() == 0) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
      }
      description << ", " << bytes.size() << " bytes: " << bytes;
    }
    state[fs::relative(entry.path(), folder).string()] = description.str();
  }
  return state;
}

}  // namespace testing_support
