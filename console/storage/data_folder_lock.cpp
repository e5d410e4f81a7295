#include "console/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace console {

DataFolderInUse::DataFolderInUse() : std::runtime_error(folderInUseMessage()) {}

std::string folderInUseMessage() {
  return "Dossier de données déjà utilisé par un autre programme TRESOVIA";
}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  int result;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    descriptor_ = descriptor;
    return;
  }
  int error = errno;
  ::close(descriptor);
  if (error == EWOULDBLOCK) throw DataFolderInUse();
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

DataFolderLock::~DataFolderLock() {
  // Closing the only descriptor of the open folder releases the lock.
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace console
