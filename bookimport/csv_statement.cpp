#include "bookimport/csv_statement.h"

#include <algorithm>
#include <optional>

#include "bookimport/column_names.h"
#include "bookimport/csv_balance_line.h"
#include "bookimport/qif_dates.h"
#include "bookimport/statement_error.h"

namespace bookimport {

namespace {

// How many of the header rows may come before the header itself.
constexpr int kRowsSearchedForHeader = 10;

// The separator found most often outside quotes in `line`; ";" on a tie.
char separatorOf(std::string_view line) {
  int semicolons = 0, tabs = 0, commas = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    semicolons += c == ';';
    tabs += c == '\t';
    commas += c == ',';
  }
  if (semicolons >= tabs && semicolons >= commas) return ';';
  return tabs >= commas ? '\t' : ',';
}

// One record of the file: its fields, and the line it starts on.
struct Record {
  int line = 0;
  std::vector<std::string> fields;
  bool blank() const {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
      return f.find_first_not_of(" \t") == std::string::npos;
    });
  }
};

// Reads the next record, a quoted field running on over line ends. False at
// the end of the file.
bool nextRecord(StatementFile& file, char separator, Record& record) {
  std::string line;
  if (!file.nextLine(line)) return false;
  record.line = file.lineNumber();
  record.fields.assign(1, "");
  bool quoted = false;
  while (true) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      std::string& field = record.fields.back();
      if (quoted) {
        if (c != '"')
          field += c;
        else if (i + 1 < line.size() && line[i + 1] == '"')
          field += '"', ++i;
        else
          quoted = false;
      } else if (c == '"') {
        quoted = true;
      } else if (c == separator) {
        record.fields.emplace_back();
      } else {
        field += c;
      }
    }
    if (!quoted) return true;
    if (!file.nextLine(line)) throw StatementError(record.line, "guillemet ouvert jamais fermé");
    record.fields.back() += '\n';
  }
}

struct Layout {
  char separator = ';';
  DecimalMark usual = DecimalMark::Comma;
  DateOrder dates = DateOrder::FromFile;  // MonthFirst only when --dates mja says so
  std::vector<ColumnRole> roles;
  int column(ColumnRole role) const {
    auto at = std::find(roles.begin(), roles.end(), role);
    return at == roles.end() ? -1 : static_cast<int>(at - roles.begin());
  }
};

const std::string& fieldOf(const Record& record, int column) {
  return record.fields[static_cast<std::size_t>(column)];
}

bool filled(const std::string& field) {
  return field.find_first_not_of(" \t") != std::string::npos;
}

// A CSV date, day first as French banks write it unless --dates mja says
// month first.
std::optional<CalendarDate> csvDate(std::string_view text, DateOrder order) {
  if (order != DateOrder::MonthFirst) return readDate(text);
  const std::optional<QifDateText> numbers = qifDateText(text);
  return numbers ? qifDate(*numbers, order) : std::nullopt;
}

// The refusal of a date; one that reads month first says how to read it so.
std::string unreadableDate(std::string_view text, DateOrder order) {
  std::string reason = "date illisible " + quotedInMessage(text);
  const std::optional<QifDateText> numbers = qifDateText(text);
  if (order != DateOrder::MonthFirst && numbers && !numbers->isoForm &&
      qifDate(*numbers, DateOrder::MonthFirst))
    reason += " (écrite mois d'abord ? --dates mja la lit ainsi)";
  return reason;
}

// The movement of one data row; throws StatementError for what cannot be read.
Movement movementOf(const Record& record, const Layout& layout) {
  const int needed = static_cast<int>(layout.roles.size());
  const int present = static_cast<int>(record.fields.size());
  int last = 0;
  for (int k = 0; k < needed; ++k)
    if (layout.roles[static_cast<std::size_t>(k)] != ColumnRole::Ignored) last = k;
  if (present <= last)
    throw StatementError(record.line, "colonnes manquantes (" + std::to_string(present) +
                                          " au lieu de " + std::to_string(last + 1) + ")");
  Movement movement;
  movement.line = record.line;
  const std::string& dateText = fieldOf(record, layout.column(ColumnRole::Date));
  const std::optional<CalendarDate> date = csvDate(dateText, layout.dates);
  if (!date) throw StatementError(record.line, unreadableDate(dateText, layout.dates));
  movement.date = *date;
  movement.label = fieldOf(record, layout.column(ColumnRole::Label));
  if (int cheque = layout.column(ColumnRole::Cheque); cheque >= 0)
    movement.cheque = fieldOf(record, cheque);
  auto amountOf = [&](const std::string& text) {
    std::optional<std::int64_t> cents = readAmount(text, layout.usual);
    if (!cents) throw StatementError(record.line, "montant illisible " + quotedInMessage(text));
    return *cents;
  };
  if (int amount = layout.column(ColumnRole::Amount); amount >= 0) {
    movement.cents = amountOf(fieldOf(record, amount));
    return movement;
  }
  const std::string& debit = fieldOf(record, layout.column(ColumnRole::Debit));
  const std::string& credit = fieldOf(record, layout.column(ColumnRole::Credit));
  if (filled(debit) == filled(credit))
    throw StatementError(
        record.line, filled(debit) ? "débit et crédit remplis tous deux" : "ni débit ni crédit");
  if (filled(debit))
    movement.cents = -std::abs(amountOf(debit));
  else
    movement.cents = std::abs(amountOf(credit));
  return movement;
}

Layout layoutOf(char separator, std::vector<ColumnRole> roles) {
  Layout layout;
  layout.separator = separator;
  layout.usual = separator == ',' ? DecimalMark::Point : DecimalMark::Comma;
  layout.roles = std::move(roles);
  return layout;
}

std::string unknownHeaderReason(std::string_view header) {
  return "colonnes non reconnues dans l'en-tête " + quotedInMessage(header, 200) +
         " : nommez-les avec --colonnes (par exemple --colonnes date,libelle,montant ou "
         "date,libelle,debit,credit ; - pour une colonne à laisser)";
}

// The balances a CSV statement states, as they are found: each placed above
// or below the movements, and the span of the movements' dates, so that a
// plain "Solde" is given its end once the whole statement is read.
class CsvBalances {
 public:
  void found(const CsvBalanceLine& line, int lineNumber) {
    const Placed placed{line, lineNumber, movements_ == 0};
    if (line.end == BalanceEnd::Opening) {
      if (!opening_) opening_ = placed;
    } else if (line.end == BalanceEnd::Closing) {
      closing_ = placed;
    } else {
      (firstPlain_ ? lastPlain_ : firstPlain_) = placed;
    }
  }
  void movement(const CalendarDate& date) {
    if (movements_++ == 0 || date.number() < first_) first_ = date.number();
    last_ = std::max(last_, date.number());
  }
  // The opening and closing balances stated, a titled one before a plain one.
  std::vector<StatementBalance> stated() const {
    std::optional<Placed> opening = opening_, closing = closing_;
    for (const std::optional<Placed>& plain : {firstPlain_, lastPlain_}) {
      if (!plain) continue;
      if (endOf(*plain) == BalanceEnd::Opening) {
        if (!opening) opening = plain;
      } else if (!closing_) {
        closing = plain;
      }
    }
    std::vector<StatementBalance> balances;
    if (opening) balances.push_back(balanceOf(*opening, BalanceEnd::Opening));
    if (closing) balances.push_back(balanceOf(*closing, BalanceEnd::Closing));
    return balances;
  }

 private:
  struct Placed {
    CsvBalanceLine line;
    int lineNumber = 0;
    bool above = true;
  };
  // A plain balance dated before the movements, or on the first of several
  // days, opens them; one dated after them, or on the last of several days,
  // closes them; otherwise its place tells: above opens, below closes.
  BalanceEnd endOf(const Placed& plain) const {
    if (plain.line.date && movements_ != 0) {
      const int date = plain.line.date->number();
      if (date < first_ || (date == first_ && first_ != last_)) return BalanceEnd::Opening;
      if (date > last_ || (date == last_ && first_ != last_)) return BalanceEnd::Closing;
    }
    return plain.above ? BalanceEnd::Opening : BalanceEnd::Closing;
  }
  static StatementBalance balanceOf(const Placed& placed, BalanceEnd end) {
    StatementBalance balance;
    balance.end = end;
    balance.cents = placed.line.cents;
    balance.date = placed.line.date;
    balance.line = placed.lineNumber;
    return balance;
  }

  std::optional<Placed> opening_, closing_, firstPlain_, lastPlain_;
  long movements_ = 0;
  int first_ = 0, last_ = 0;
};

// A balance line above the header ("Solde initial : 1 000,00" may hold the
// mark its row's separator was guessed from): handed to `balances`.
bool aboveBalance(const std::string& line, const std::vector<std::string>& fields, char separator,
                  CsvBalances& balances, int lineNumber) {
  std::optional<CsvBalanceLine> balance = csvBalanceLine({line}, DecimalMark::Comma, -1);
  const DecimalMark usual = separator == ',' ? DecimalMark::Point : DecimalMark::Comma;
  if (!balance) balance = csvBalanceLine(fields, usual, -1);
  if (balance) balances.found(*balance, lineNumber);
  return balance.has_value();
}

// A row searched for the header, read as a record, quotes and all.
Record headerRecord(const std::string& line, char separator, int lineNumber) {
  Record parsed;
  parsed.line = lineNumber;
  parsed.fields.assign(1, "");
  bool quoted = false;
  for (const char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == separator && !quoted)
      parsed.fields.emplace_back();
    else
      parsed.fields.back() += c;
  }
  return parsed;
}

// Finds the header row and the layout it gives; the file is left after it.
// The balance lines above it are handed to `balances`.
Layout headerLayout(StatementFile& file, const std::vector<ColumnRole>& named,
                    CsvBalances& balances) {
  std::string line;
  std::optional<std::pair<int, std::string>> first;
  for (int rows = 0; rows < kRowsSearchedForHeader;) {
    if (!file.nextLine(line)) break;
    if (line.find_first_not_of(" \t;,") == std::string::npos) continue;
    ++rows;
    const char separator = separatorOf(line);
    const Record header = headerRecord(line, separator, file.lineNumber());
    if (!first) first = {header.line, line};
    if (aboveBalance(line, header.fields, separator, balances, header.line)) continue;
    if (!named.empty()) {
      Layout layout = layoutOf(separator, named);
      bool readsAsMovement = true;
      try {
        movementOf(header, layout);
      } catch (const StatementError&) {
        readsAsMovement = false;
      }
      if (readsAsMovement)
        throw StatementError(header.line,
                             "la première ligne est un mouvement, non un en-tête : "
                             "ajoutez une ligne d'en-tête avant elle");
      return layout;
    }
    std::vector<ColumnRole> roles = recognisedColumns(header.fields);
    if (!roles.empty()) return layoutOf(separator, roles);
  }
  if (!first)
    throw StatementError(0, file.lineNumber() == 0
                                ? "relevé vide : aucun mouvement"
                                : "relevé sans mouvement : rien que des lignes vides");
  throw StatementError(first->first, unknownHeaderReason(first->second));
}

// The balance a row after the header states, when it is no movement: its
// date column does not hold a date.
std::optional<CsvBalanceLine> balanceRow(const Record& record, const Layout& layout) {
  const int dateColumn = layout.column(ColumnRole::Date);
  if (dateColumn < static_cast<int>(record.fields.size()) &&
      csvDate(fieldOf(record, dateColumn), layout.dates))
    return std::nullopt;
  return csvBalanceLine(record.fields, layout.usual, layout.column(ColumnRole::Debit));
}

}  // namespace

StatementNotes readCsvStatement(StatementFile& file, const std::vector<ColumnRole>& columns,
                                DateOrder dates, const MovementSink& sink) {
  file.rewind();
  CsvBalances balances;
  Layout layout = headerLayout(file, columns, balances);
  layout.dates = dates;
  const int headerLine = file.lineNumber();
  Record record;
  long movements = 0;
  while (nextRecord(file, layout.separator, record)) {
    if (record.blank()) continue;
    if (std::optional<CsvBalanceLine> balance = balanceRow(record, layout)) {
      balances.found(*balance, record.line);
      continue;
    }
    const Movement movement = movementOf(record, layout);
    balances.movement(movement.date);
    sink(movement);
    ++movements;
  }
  if (movements == 0) throw StatementError(headerLine, "aucun mouvement après la ligne d'en-tête");
  StatementNotes notes;
  notes.balances = balances.stated();
  return notes;
}

}  // namespace bookimport
