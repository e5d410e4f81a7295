/*
 * Holds a non-blocking exclusive flock on the folder's own descriptor for as long as the object
 * lives. The constructor stores the descriptor, throws or, with the lock waived, keeps the error
 * for refusal(). A move hands on both the descriptor and the duty to clear settled append records,
 * which the destructor does before releasing the lock.
 */
#include "console/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/storage/file_append.h"
#include "console/storage/system_calls.h"

namespace console {

DataFolderInUse::DataFolderInUse() : std::runtime_error(folderInUseMessage()) {}

DataFolderNotLockable::DataFolderNotLockable(int systemError)
    : std::runtime_error(folderNotLockableMessage(systemError)), error(systemError) {}

std::string folderInUseMessage() {
  return "Dossier de données déjà utilisé par un autre programme TRESOVIA";
}

std::string folderNotLockableMessage(int systemError) {
  std::string cause;
  switch (systemError) {
    case EACCES:
    case EPERM:
      cause = "accès refusé";
      break;
    case ENOENT:
    case ENOTDIR:
      cause = "dossier introuvable";
      break;
    case ENOLCK:
    case EOPNOTSUPP:
      cause = "verrous refusés par le système";
      break;
    default: {
      const char* name = ::strerrorname_np(systemError);
      // A number strerrorname_np does not know gives null, and is then shown as digits.
      cause =
          std::string("erreur système ") + (name != nullptr ? name : std::to_string(systemError));
    }
  }
  return "Dossier de données impossible à verrouiller : " + cause;
}

LockRequirement lockRequirementFromEnvironment() {
  const char* setting = std::getenv(kWithoutLockSetting);
  return setting != nullptr && std::strcmp(setting, "1") == 0 ? LockRequirement::WaivedByUser
                                                              : LockRequirement::Required;
}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, LockRequirement requirement) {
  int descriptor = -1;
  do {
    descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  int error = descriptor < 0 ? errno : 0;
  if (descriptor >= 0) {
    int result = 0;
    do {
      result = systemCalls().lock(descriptor, LOCK_EX | LOCK_NB);
      error = result != 0 ? errno : 0;
    } while (result != 0 && error == EINTR);
    if (result == 0) {
      descriptor_ = descriptor;
      return;
    }
    ::close(descriptor);
  }
  // Tested before the requirement, so a waiver does not admit a second program while another holds
  // the lock. A throw here skips the destructor, hence the close above.
  if (error == EWOULDBLOCK) throw DataFolderInUse();
  if (requirement == LockRequirement::Required) throw DataFolderNotLockable(error);
  // descriptor_ stays -1, so held() is false, but owner_ stays true and the destructor still
  // clears settled records.
  refusal_ = error;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : descriptor_(other.descriptor_), refusal_(other.refusal_), owner_(other.owner_) {
  // Without this reset, destroying the moved-from object would close the descriptor and release
  // the new object's lock.
  other.descriptor_ = -1;
  other.owner_ = false;
}

DataFolderLock::~DataFolderLock() {
  // Under the lock still, so that no other program is saving there.
  if (owner_) removeSettledAppendRecords();
  // Closing the only descriptor of the open folder releases the lock.
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace console
