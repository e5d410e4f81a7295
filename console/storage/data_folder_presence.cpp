/*
 * Decides whether a folder holds a data file, treating one it cannot list as if it did, and words
 * the refusal for one that does not.
 */
#include "console/storage/data_folder_presence.h"

#include <system_error>

#include "datafiles/data_file_names.h"

namespace console {

bool holdsAnyDataFile(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return true;
  const std::filesystem::directory_iterator end;
  for (; entries != end; entries.increment(error)) {
    if (error) return true;
    if (!datafiles::isDataFileName(entries->path().filename().string())) continue;
    std::error_code kindError;
    if (entries->is_regular_file(kindError)) return true;
  }
  // A failed increment turns the iterator into the end one, so the loop stops and the error must
  // be looked at again here.
  return error.value() != 0;
}

std::string notADataFolderLine(std::string_view program) {
  return std::string(program) +
         " : le dossier courant n'est pas un dossier TRESOVIA (aucun fichier de données) ;"
         " lancez " +
         std::string(program) + " dans le dossier des comptes, ou créez-en un avec tresovia_init";
}

}  // namespace console
