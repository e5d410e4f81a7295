/*
 * Takes the folder's lock, then finishes any interrupted save under it, and hands the lock to the
 * caller. A failure becomes one line on `err`, an exit status and an empty result.
 */
#include "console/data_folder_start.h"

#include "console/run_time_error.h"
#include "console/save_unit.h"

namespace console {

std::optional<DataFolderLock> startInDataFolder(const std::filesystem::path& folder,
                                                std::string_view program, std::ostream& err,
                                                int& refusalStatus) {
  try {
    DataFolderLock lock(folder);
    // If this throws, the lock is released before the handler runs.
    recoverInterruptedSaves(folder);
    return lock;
  } catch (const DataFolderInUse& e) {
    err << program << " : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitFolderInUse;
  } catch (const RunTimeError& e) {
    err << program << " : sauvegarde interrompue non achevée : " << e.what() << '\n' << std::flush;
    refusalStatus = kExitUnfinishedSave;
  }
  return std::nullopt;
}

}  // namespace console
