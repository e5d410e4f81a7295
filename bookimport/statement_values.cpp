#include "bookimport/statement_values.h"

#include <cstdio>
#include <vector>

namespace bookimport {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks a statement may put around a value or between digit groups:
// the blank, the tab, the no-break space and the narrow no-break space.
std::size_t blankLengthAt(std::string_view text, std::size_t at) {
  if (text[at] == ' ' || text[at] == '\t') return 1;
  if (text.substr(at, 2) == "\xC2\xA0") return 2;
  if (text.substr(at, 3) == "\xE2\x80\xAF") return 3;
  return 0;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty()) {
    std::size_t n = blankLengthAt(text, 0);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    std::size_t n = 0;
    for (std::size_t len : {1u, 2u, 3u})
      if (text.size() >= len && blankLengthAt(text, text.size() - len) == len) n = len;
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

// Reads `count` digits at `at` into `value`; false when they are not all digits.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!isDigit(text[at + i])) return false;
    value = value * 10 + (text[at + i] - '0');
  }
  return true;
}

int monthLength(int year, int month) {
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : lengths[month - 1];
}

std::optional<CalendarDate> checked(int year, int month, int day) {
  if (year < 1000 || month < 1 || month > 12 || day < 1 || day > monthLength(year, month))
    return std::nullopt;
  return CalendarDate{year, month, day};
}

// The digit runs of `text` split at `separator`; nothing when another
// character stands there.
std::optional<std::vector<std::string_view>> digitRuns(std::string_view text, char separator) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      runs.push_back(text.substr(start, i - start));
      start = i + 1;
    } else if (!isDigit(text[i])) {
      return std::nullopt;
    }
  }
  return runs;
}

int runValue(std::string_view run) {
  int value = 0;
  for (char c : run) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<CalendarDate> readDate(std::string_view text) {
  text = trimmed(text);
  if (auto runs = digitRuns(text, '/'); runs && runs->size() == 3) {
    const auto& r = *runs;
    if (r[0].empty() || r[0].size() > 2 || r[1].empty() || r[1].size() > 2) return std::nullopt;
    if (r[2].size() == 4) return checked(runValue(r[2]), runValue(r[1]), runValue(r[0]));
    if (r[2].size() == 2) return checked(2000 + runValue(r[2]), runValue(r[1]), runValue(r[0]));
    return std::nullopt;
  }
  if (auto runs = digitRuns(text, '-'); runs && runs->size() == 3) {
    const auto& r = *runs;
    if (r[0].size() != 4 || r[1].empty() || r[1].size() > 2 || r[2].empty() || r[2].size() > 2)
      return std::nullopt;
    return checked(runValue(r[0]), runValue(r[1]), runValue(r[2]));
  }
  return std::nullopt;
}

std::optional<CalendarDate> readOfxDate(std::string_view text) {
  text = trimmed(text);
  int year = 0, month = 0, day = 0;
  if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 4, 2, month) || !digitsAt(text, 6, 2, day))
    return std::nullopt;
  // After the day: the time of day, its fraction and its zone, or nothing.
  if (text.size() > 8 && !isDigit(text[8]) && text[8] != '[') return std::nullopt;
  return checked(year, month, day);
}

std::string entryDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  return text;
}

namespace {

// The amount's sign taken off `text`: true for a minus before or after it.
bool takeSign(std::string_view& text, bool& found) {
  bool negative = false;
  found = false;
  auto take = [&](std::string_view mark, bool atStart, bool minus) {
    if (found || text.size() < mark.size()) return;
    if (atStart ? text.substr(0, mark.size()) == mark
                : text.substr(text.size() - mark.size()) == mark) {
      atStart ? text.remove_prefix(mark.size()) : text.remove_suffix(mark.size());
      text = trimmed(text);
      negative = minus;
      found = true;
    }
  };
  take("-", true, true);
  take("\xE2\x88\x92", true, true);  // the minus sign
  take("+", true, false);
  take("-", false, true);
  take("+", false, false);
  return negative;
}

void takeCurrency(std::string_view& text) {
  for (std::string_view unit : {"\xE2\x82\xAC", "EUR", "eur"}) {
    if (text.size() > unit.size() && text.substr(text.size() - unit.size()) == unit) {
      text.remove_suffix(unit.size());
      text = trimmed(text);
      return;
    }
  }
}

// One piece of an amount's body: a run of digits, or a separator ('.', ',',
// or 'g' for a blank or an apostrophe between groups).
struct Piece {
  bool digits;
  char mark;
  std::string_view run;
};

std::optional<std::vector<Piece>> piecesOf(std::string_view text) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isDigit(text[i])) {
      std::size_t start = i;
      while (i < text.size() && isDigit(text[i])) ++i;
      pieces.push_back({true, 0, text.substr(start, i - start)});
    } else if (text[i] == '.' || text[i] == ',' || text[i] == '\'') {
      pieces.push_back({false, text[i] == '\'' ? 'g' : text[i], {}});
      ++i;
    } else if (std::size_t n = blankLengthAt(text, i); n != 0) {
      pieces.push_back({false, 'g', {}});
      i += n;
    } else {
      return std::nullopt;
    }
  }
  // Digits and separators alternate, digits at both ends (a leading decimal
  // mark aside: ",50" is 0.50).
  if (pieces.empty() || !pieces.back().digits) return std::nullopt;
  for (std::size_t k = 1; k < pieces.size(); ++k)
    if (pieces[k].digits == pieces[k - 1].digits) return std::nullopt;
  return pieces;
}

// The decimal mark of the amount's pieces: 0 for none, or nothing when the
// amount cannot be read.
std::optional<char> decimalMarkOf(const std::vector<Piece>& pieces, DecimalMark usual) {
  if (pieces.size() < 2) return char{0};
  const Piece& markPiece = pieces[pieces.size() - 2];
  const std::size_t decimals = pieces.back().run.size();
  const char mark = markPiece.mark;
  if (mark == 'g') return char{0};
  int sameMarks = 0, otherMarks = 0;
  for (const Piece& p : pieces) {
    if (p.digits || p.mark == 'g') continue;
    (p.mark == mark ? sameMarks : otherMarks) += 1;
  }
  if (decimals == 1 || decimals == 2)
    return sameMarks == 1 ? std::optional<char>(mark) : std::nullopt;
  if (decimals != 3) return std::nullopt;
  // Three digits after the last mark: thousands, unless that mark is the
  // statement's decimal mark and stands alone (three decimals: no cents).
  const char usualMark = usual == DecimalMark::Comma ? ',' : '.';
  if (sameMarks == 1 && otherMarks == 0 && mark == usualMark) return std::nullopt;
  if (otherMarks != 0) return std::nullopt;
  return char{0};
}

}  // namespace

std::optional<std::int64_t> readAmount(std::string_view text, DecimalMark usual) {
  text = trimmed(text);
  takeCurrency(text);
  bool signFound = false;
  const bool negative = takeSign(text, signFound);
  takeCurrency(text);
  std::vector<Piece> pieces;
  if (text.size() > 1 && (text[0] == ',' || text[0] == '.')) {
    auto rest = piecesOf(text.substr(1));
    if (!rest || rest->size() != 1) return std::nullopt;
    pieces = {{true, 0, "0"}, {false, text[0], {}}, (*rest)[0]};
  } else if (auto read = piecesOf(text)) {
    pieces = *read;
  } else {
    return std::nullopt;
  }
  const std::optional<char> decimal = decimalMarkOf(pieces, usual);
  if (!decimal) return std::nullopt;
  std::size_t integerEnd = *decimal != 0 ? pieces.size() - 2 : pieces.size();
  // The integer part: groups of three after the first, which has one to three.
  std::string integer;
  for (std::size_t k = 0; k < integerEnd; ++k) {
    if (!pieces[k].digits) continue;
    const std::size_t size = pieces[k].run.size();
    if (integerEnd > 1 && ((k == 0 && size > 3) || (k > 0 && size != 3))) return std::nullopt;
    integer += pieces[k].run;
  }
  std::string fraction = *decimal != 0 ? std::string(pieces.back().run) : "";
  fraction.resize(2, '0');
  std::size_t first = integer.find_first_not_of('0');
  if (first != std::string::npos && integer.size() - first > 12) return std::nullopt;
  std::int64_t cents = 0;
  for (char c : integer + fraction) cents = cents * 10 + (c - '0');
  return negative ? -cents : cents;
}

std::string entryAmount(std::int64_t cents) {
  if (cents < 0) cents = -cents;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return text;
}

}  // namespace bookimport
