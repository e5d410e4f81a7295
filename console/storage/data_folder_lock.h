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
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace console {

// Another process holds the lock of the folder.
struct DataFolderInUse : std::runtime_error {
  DataFolderInUse();
};

// The French report of a folder in use, in UTF-8, without a line end: "Dossier
// de données déjà utilisé par un autre programme TRESOVIA" (63 columns, so
// that a program name and " : " before it still fit on one 80-column row).
std::string folderInUseMessage();

class DataFolderLock {
 public:
  // Takes the lock of `folder` without waiting. Throws DataFolderInUse when
  // another process holds it. A folder that cannot be opened for reading, or
  // a file system without locks, gives no lock and no error: the run goes on
  // as it would without the lock (held() is false), since refusing the user's
  // own books for want of an advisory lock would help nobody.
  explicit DataFolderLock(const std::filesystem::path& folder);
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  // Releases the lock.
  ~DataFolderLock();

  // True when the lock is held (false only in the cases named above).
  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

}  // namespace console
