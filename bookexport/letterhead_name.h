// The business name of the letterhead, which heads every printed page of the
// workbook.
#pragma once

#include <filesystem>
#include <string>

namespace bookexport {

// The first field of banq.dat of `folder` (the letterhead's "RAISON
// SOCIALE"), read as the letterhead dialogue reads it, in code page 437; an
// empty text when the file is missing or empty: the name only labels the
// pages. Throws the RunTimeError of a file there that cannot be read, its
// place "banq.dat", as readAccountNames does for compte.dat.
std::string readBusinessName(const std::filesystem::path& folder);

}  // namespace bookexport
