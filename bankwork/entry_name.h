// An entry's name "M:K": its month (1 to 12) and its line in that month's
// file, from 1. The month files are only ever appended to, so a name, once
// given, names the same entry for good.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bankwork {

struct EntryName {
  int month = 0;
  std::size_t line = 0;
  auto operator<=>(const EntryName&) const = default;
};

// "3:17".
std::string nameText(const EntryName& name);

// The name `text` writes: a month 1 to 12 and a line from 1, in digits, a
// colon between them, nothing else. Nothing otherwise.
std::optional<EntryName> readEntryName(std::string_view text);

// The label of the entry that reverses `name`'s entry, whose label is
// `label`: "ANNUL M:K " then `label`, cut to `longest` bytes.
std::string reversalLabel(const EntryName& name, std::string_view label, std::size_t longest);

// The entry a reversal's label names, or nothing when `label` is not one
// ("ANNUL ", a name, then a blank or the end).
std::optional<EntryName> reversedBy(std::string_view label);

}  // namespace bankwork
