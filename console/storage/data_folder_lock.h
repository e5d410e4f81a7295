// The exclusive hold of one program on its data folder, for the whole run.
//
// Two programs working on one folder would hand out the same entry numbers,
// cut off each other's lines and empty the books under each other, so each
// program takes this lock before it reads or writes anything there and keeps
// it until it ends. The lock is an advisory flock() on a descriptor of the
// folder itself: no lock file is left behind, a read-only folder still locks,
// and the system releases it when the process ends, even by kill -9. The
// descriptor is not inherited by the commands the program starts (close on
// exec), so a print command cannot keep the folder locked after the program.
//
// The lock never fails open: a folder that cannot be locked (it cannot be
// opened, as a folder of mode 0300 for its owner; a file system that refuses
// locks, ENOLCK) is refused, unless the user asks in so many words to work
// without the lock (the environment setting kWithoutLockSetting).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace console {

// The environment setting that lets a program work in a folder it cannot
// lock: TRESOVIA_SANS_VERROU=1 (no other value). The user then answers for
// no other program working there at the same time.
inline constexpr const char* kWithoutLockSetting = "TRESOVIA_SANS_VERROU";

// Another process holds the lock of the folder.
struct DataFolderInUse : std::runtime_error {
  DataFolderInUse();
};

// The folder could not be locked at all; `error` is the system's error
// number. what() is the French line without the program's name.
struct DataFolderNotLockable : std::runtime_error {
  explicit DataFolderNotLockable(int systemError);
  int error;
};

// Whether a folder that cannot be locked is refused.
enum class LockRequirement {
  Required,      // refused (DataFolderNotLockable)
  WaivedByUser,  // the run goes on without the lock
};

// WaivedByUser when the environment holds kWithoutLockSetting=1, else Required.
LockRequirement lockRequirementFromEnvironment();

// The French report of a folder in use, in UTF-8, without a line end: "Dossier
// de données déjà utilisé par un autre programme TRESOVIA" (63 columns, so
// that a program name and " : " before it still fit on one 80-column row).
std::string folderInUseMessage();

// The French report of a folder that cannot be locked for `systemError`:
// "Dossier de données impossible à verrouiller : " and the cause ("accès
// refusé", "verrous refusés par le système de fichiers"...), at most 63
// columns.
std::string folderNotLockableMessage(int systemError);

class DataFolderLock {
 public:
  // Takes the lock of `folder` without waiting. Throws DataFolderInUse when
  // another process holds it, whatever `requirement`. When the folder cannot
  // be opened or locked for any other cause: throws DataFolderNotLockable
  // when the lock is Required; gives no lock (held() false) when the user
  // waived it.
  explicit DataFolderLock(const std::filesystem::path& folder,
                          LockRequirement requirement = LockRequirement::Required);
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  // Removes the append records the run kept, once settled
  // (file_append.h), then releases the lock.
  ~DataFolderLock();

  // True when the lock is held (false only when the user waived it).
  bool held() const { return descriptor_ >= 0; }

  // Why the lock is not held, for a waived lock (0 when it is held).
  int refusal() const { return refusal_; }

 private:
  int descriptor_ = -1;  // 0 is a descriptor like any other (standard input closed)
  int refusal_ = 0;
  bool owner_ = true;  // false once moved from: the run's end is another object's
};

}  // namespace console
