// Whether a folder is one the TRESOVIA programs keep their books in: it holds
// at least one of the data files tresovia_init creates
// (datafiles/data_file_names.h). A program that reads the books, started in
// a folder holding none, says that the folder is not a TRESOVIA folder and
// how to make one, rather than naming the first file it missed, which leaves
// a newcomer thinking one file was lost. Reads the folder's names only;
// changes nothing; never throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace console {

// True when `folder` holds a data file by its plain name (a regular file or
// a link to one), or cannot be read: a folder that cannot be listed is left
// to the program's own reading, which tells its own failure.
bool holdsAnyDataFile(const std::filesystem::path& folder);

// The one line (UTF-8, without its newline) of `program` started in a folder
// that holds no data file.
std::string notADataFolderLine(std::string_view program);

}  // namespace console
