// The names of a statement's columns and of the --colonnes list, folded so
// that accents, case and punctuation do not matter: "Date d'opération" and
// "DATE D OPERATION" are both "date d operation".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookimport/statement_reader.h"

namespace bookimport {

// `utf8` in small letters without accents, every run of other characters
// than letters and digits one blank, none at either end.
std::string foldedName(std::string_view utf8);

// The role of a --colonnes name, or nothing for an unknown name.
std::optional<ColumnRole> roleNamed(std::string_view utf8);

// The columns recognised from header names, or empty when the date, the
// label or the amount (or the debit and the credit) cannot all be found.
std::vector<ColumnRole> recognisedColumns(const std::vector<std::string>& header);

}  // namespace bookimport
