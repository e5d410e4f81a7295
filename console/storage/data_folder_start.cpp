#include "console/storage/data_folder_start.h"

#include "console/storage/data_folder_backup.h"
#include "console/storage/file_append.h"
#include "console/storage/save_unit.h"
#include "console/text/run_time_error.h"

namespace console {

namespace {

// Only tresovia and tresovia_init repair a folder; a reader points the user
// to the program that does.
constexpr const char* kUnfinishedSaveForReader =
    "sauvegarde interrompue à achever : lancez d'abord tresovia";

// Takes the lock of `folder` as the environment asks; on a refusal, writes
// its line and sets `refusalStatus`.
std::optional<DataFolderLock> lockFolder(const std::filesystem::path& folder,
                                         std::string_view program, std::ostream& err,
                                         int& refusalStatus) {
  try {
    DataFolderLock lock(folder, lockRequirementFromEnvironment());
    if (!lock.held())
      err << program << " : " << folderNotLockableMessage(lock.refusal()) << " ; "
          << kWithoutLockSetting << "=1, sans verrou\n"
          << std::flush;
    return lock;
  } catch (const DataFolderInUse& e) {
    err << program << " : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitFolderInUse;
  } catch (const DataFolderNotLockable& e) {
    err << program << " : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitFolderNotLockable;
  }
  return std::nullopt;
}

void reportAppendSetAside(const RecoveryReport& report, std::string_view program,
                          std::ostream& err) {
  if (report.appendSetAsideCause.empty()) return;
  err << program << " : ajout interrompu non suivi (" << report.appendSetAsideCause << ") : ";
  if (report.appendSetAsideName)
    err << kAppendRecordName << " mis de côté dans " << *report.appendSetAsideName;
  else
    err << kAppendRecordName << " laissé tel quel";
  err << ", aucun fichier touché\n" << std::flush;
}

void reportSetAside(const RecoveryReport& report, std::string_view program, std::ostream& err) {
  reportAppendSetAside(report, program, err);
  if (report.setAsideCause.empty()) return;
  err << program << " : sauvegarde interrompue non suivie (" << report.setAsideCause << ") : ";
  if (report.setAsideName)
    err << "mise de côté dans " << *report.setAsideName;
  else
    err << kIntentRecordName << " laissé tel quel";
  err << ", aucun fichier touché\n" << std::flush;
}

}  // namespace

std::optional<DataFolderLock> startInDataFolder(const std::filesystem::path& folder,
                                                std::string_view program, std::ostream& err,
                                                int& refusalStatus) {
  std::optional<DataFolderLock> lock = lockFolder(folder, program, err, refusalStatus);
  if (!lock) return std::nullopt;
  try {
    reportSetAside(recoverInterruptedSaves(folder), program, err);
    // A set-up killed before its unit was decided left its backup's working
    // folder: the data files it would have replaced are all old, so it goes.
    removeStaleBackupFolders(folder);
    return lock;
  } catch (const RunTimeError& e) {
    err << program << " : sauvegarde interrompue non achevée : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitUnfinishedSave;
  }
  return std::nullopt;
}

std::optional<DataFolderLock> startReadingDataFolder(const std::filesystem::path& folder,
                                                     std::string_view program, std::ostream& err,
                                                     int& refusalStatus) {
  std::optional<DataFolderLock> lock = lockFolder(folder, program, err, refusalStatus);
  if (!lock) return std::nullopt;
  // Under the lock, so that no save can begin between this look and the
  // reading that follows.
  if (!interruptedSavePending(folder)) return lock;
  err << program << " : " << kUnfinishedSaveForReader << '\n' << std::flush;
  refusalStatus = kExitUnfinishedSave;
  return std::nullopt;
}

}  // namespace console
