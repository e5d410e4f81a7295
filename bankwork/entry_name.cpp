/*
 * Writes and reads entry names, and hides such a name in the label of a reversal so that it can be
 * found again. reversalLabel and reversedBy are two halves of one format and must change together.
 */
#include "bankwork/entry_name.h"

namespace bankwork {

namespace {

// The closing blank belongs to the mark: a label such as "ANNULATION 3:17" is not taken for a
// reversal.
constexpr std::string_view kReversalMark = "ANNUL ";

// The number `digits` writes, when it is one to `most` digits and nothing else.
std::optional<std::size_t> digitsValue(std::string_view digits, std::size_t most) {
  // The limit on length also keeps the sum below from overflowing. Leading zeros are accepted, so
  // "03:17" names the same entry as "3:17".
  if (digits.empty() || digits.size() > most) return std::nullopt;
  std::size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

std::string nameText(const EntryName& name) {
  return std::to_string(name.month) + ":" + std::to_string(name.line);
}

std::optional<EntryName> readEntryName(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::size_t> month = digitsValue(text.substr(0, colon), 2);
  // Nine digits: far more lines than a month file can hold.
  const std::optional<std::size_t> line = digitsValue(text.substr(colon + 1), 9);
  if (!month || !line || *month < 1 || *month > 12 || *line < 1) return std::nullopt;
  return EntryName{static_cast<int>(*month), *line};
}

std::string reversalLabel(const EntryName& name, std::string_view label, std::size_t longest) {
  std::string text = std::string(kReversalMark) + nameText(name) + " ";
  text += label;
  // The cut falls at the end, so the old label loses its tail before the mark and the name are
  // touched.
  if (text.size() > longest) text.resize(longest);
  return text;
}

std::optional<EntryName> reversedBy(std::string_view label) {
  if (!label.starts_with(kReversalMark)) return std::nullopt;
  label.remove_prefix(kReversalMark.size());
  // Without a blank, find gives npos and substr takes all that is left, so a label that ends right
  // after the name is still recognised.
  return readEntryName(label.substr(0, label.find(' ')));
}

}  // namespace bankwork
