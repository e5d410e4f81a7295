#include "console/storage/data_folder_start.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

#include "console/storage/data_folder_backup.h"
#include "console/storage/durable_file.h"
#include "console/storage/file_append.h"
#include "console/storage/finished_file.h"
#include "console/storage/save_unit.h"
#include "console/text/run_time_error.h"

namespace console {

namespace {

// Only tresovia and tresovia_init repair a folder; a reader points the user
// to the program that does.
constexpr const char* kUnfinishedSaveForReader =
    "sauvegarde interrompue à achever : lancez d'abord tresovia";

constexpr const char* kForeignBackupFolder =
    "dossier de travail d'une sauvegarde laissé tel quel (il contient autre chose que ses "
    "copies) : ";

// Takes the lock of `folder` as the environment asks; on a refusal, writes
// its line and sets `refusalStatus`.
std::optional<DataFolderLock> lockFolder(const std::filesystem::path& folder,
                                         std::string_view program, MessageStream err,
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

// "l'utilisateur NAME" for the owner of `file` when that is another user
// than the one running, empty otherwise (or when it is not there).
std::string otherOwnerOf(const std::filesystem::path& file) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0 || status.st_uid == ::geteuid()) return "";
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(status.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return std::string("l'utilisateur ") + found->pw_name;
  return "l'utilisateur n° " + std::to_string(status.st_uid);
}

void reportAppendSetAside(const RecoveryReport& report, std::string_view program,
                          MessageStream err) {
  if (report.appendSetAsideCause.empty()) return;
  err << program << " : ajout interrompu non suivi (" << report.appendSetAsideCause << ") : ";
  if (report.appendSetAsideName)
    err << kAppendRecordName << " mis de côté dans " << *report.appendSetAsideName;
  else
    err << kAppendRecordName << " laissé tel quel";
  err << ", aucun fichier touché\n" << std::flush;
}

void reportSetAside(const std::filesystem::path& folder, const RecoveryReport& report,
                    std::string_view program, MessageStream err) {
  reportAppendSetAside(report, program, err);
  if (report.setAsideCause.empty()) return;
  err << program << " : sauvegarde interrompue non suivie (" << report.setAsideCause << ") : ";
  if (report.setAsideName) {
    err << "mise de côté dans " << *report.setAsideName << ", aucun fichier touché\n" << std::flush;
    return;
  }
  // Left where it is: say why, and what the user can do about it.
  err << kIntentRecordName;
  if (const std::string owner = otherOwnerOf(folder / kIntentRecordName); !owner.empty())
    err << " de " << owner << " laissé tel quel, aucun fichier touché ; qu'il lance tresovia "
        << "dans ce dossier, ou retirez ce fichier\n";
  else
    err << " laissé tel quel (aucun nom de mise de côté libre, ou renommage refusé), aucun "
        << "fichier touché ; retirez ce fichier ou les anciens sauvegarde-en-cours-ecartee-*\n";
  err << std::flush;
}

// Why a reader may not go on: the record that is there, and whose it is.
std::string unfinishedSaveForReader(const std::filesystem::path& folder) {
  for (const char* record : {kIntentRecordName, kAppendRecordName}) {
    const std::string owner = otherOwnerOf(folder / record);
    if (!owner.empty())
      return std::string("sauvegarde interrompue de ") + owner + " (" + record +
             ") : qu'il lance tresovia dans ce dossier pour l'achever, ou retirez ce fichier";
  }
  return kUnfinishedSaveForReader;
}

// The temporaries named as the data files' that the clean-up leaves because
// they have a second name (a hard link: their bytes are some other file's too).
std::vector<std::string> sharedTemporaries(const std::filesystem::path& folder) {
  std::vector<std::string> shared;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    struct stat status {};
    if (isOwnTemporaryName(name) && ::lstat(entry->path().c_str(), &status) == 0 &&
        S_ISREG(status.st_mode) && status.st_nlink > 1)
      shared.push_back(name);
  }
  return shared;
}

// What killed runs left besides the saves' own: the outputs' temporaries
// (a workbook exported into the folder), each one told when it stays.
void removeLeftovers(const std::filesystem::path& folder, std::string_view program,
                     MessageStream err) {
  std::vector<std::string> left = removeStaleOutputTemporaries(folder);
  for (std::string& name : sharedTemporaries(folder)) left.push_back(std::move(name));
  for (const std::string& name : left) err << program << " : " << leftTemporaryText(name) << '\n';
  err << std::flush;
}

}  // namespace

std::optional<DataFolderLock> startInDataFolder(const std::filesystem::path& folder,
                                                std::string_view program, MessageStream err,
                                                int& refusalStatus) {
  std::optional<DataFolderLock> lock = lockFolder(folder, program, err, refusalStatus);
  if (!lock) return std::nullopt;
  try {
    reportSetAside(folder, recoverInterruptedSaves(folder), program, err);
    // A set-up killed before its unit was decided left its backup's working
    // folder: the data files it would have replaced are all old, so it goes.
    for (const std::string& name : removeStaleBackupFolders(folder))
      err << program << " : " << kForeignBackupFolder << name << '\n';
    removeLeftovers(folder, program, err);
    return lock;
  } catch (const RunTimeError& e) {
    err << program << " : sauvegarde interrompue non achevée : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitUnfinishedSave;
  }
  return std::nullopt;
}

std::optional<DataFolderLock> startReadingDataFolder(const std::filesystem::path& folder,
                                                     std::string_view program, MessageStream err,
                                                     int& refusalStatus) {
  std::optional<DataFolderLock> lock = lockFolder(folder, program, err, refusalStatus);
  if (!lock) return std::nullopt;
  // Under the lock, so that no save can begin between this look and the
  // reading that follows.
  if (!interruptedSavePending(folder)) return lock;
  err << program << " : " << unfinishedSaveForReader(folder) << '\n' << std::flush;
  refusalStatus = kExitUnfinishedSave;
  return std::nullopt;
}

}  // namespace console
