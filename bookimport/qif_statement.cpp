/*
 * Reads a QIF statement line by line, gathers the fields of one record at a time and hands each
 * finished record to the sink as a Movement. When the order of the dates is not given, a first
 * pass over the file finds it, and the file is then rewound for the real reading. Header lines
 * switch between blocks whose records count and blocks whose records are dropped. Errors carry the
 * line of the field at fault, or 0 when they concern the whole file.
 */
#include "bookimport/qif_statement.h"

#include <optional>

#include "bookimport/column_names.h"
#include "bookimport/qif_dates.h"
#include "bookimport/statement_error.h"

namespace bookimport {

namespace {

// The record being read: the fields met so far.
struct QifRecord {
  int line = 0;  // 0 while no field has been met
  // An empty optional is a field not met, which differs from a field met with no text: an empty T
  // line still takes precedence over U, and is then refused as unreadable.
  std::optional<std::string> date, amount, alternateAmount, payee, memo, number;
  int dateLine = 0, amountLine = 0;
};

// The type named by a "!Type:" line (a line "!Type" alone names none).
bool isBankType(std::string_view header) {
  const std::size_t colon = header.find(':');
  // Without a type the answer is false, so readQifStatement refuses a bare "!Type" line like any
  // type that is not a bank one.
  if (colon == std::string_view::npos) return false;
  const std::string type = foldedName(header.substr(colon + 1));
  return type == "bank" || type == "cash" || type == "ccard" || type == "oth a" || type == "oth l";
}

Movement movementOf(const QifRecord& record, DateOrder order) {
  Movement movement;
  movement.line = record.line;
  if (!record.date) throw StatementError(record.line, "mouvement sans date (ligne D)");
  const std::optional<std::string>& amountText =
      record.amount ? record.amount : record.alternateAmount;
  if (!amountText) throw StatementError(record.line, "mouvement sans montant (ligne T)");
  const std::optional<QifDateText> text = qifDateText(*record.date);
  // A text that splits into numbers can still name no real day, such as 31/2/2027; both failures
  // end in the same error below.
  const std::optional<CalendarDate> date = text ? qifDate(*text, order) : std::nullopt;
  if (!date)
    throw StatementError(record.dateLine, "date illisible " + quotedInMessage(*record.date));
  std::optional<std::int64_t> cents = readAmount(*amountText, DecimalMark::Point);
  if (!cents)
    throw StatementError(record.amountLine, "montant illisible " + quotedInMessage(*amountText));
  movement.date = *date;
  movement.cents = *cents;
  // A payee line with nothing after the P counts as no payee, so the memo is used then too.
  movement.label =
      record.payee && !record.payee->empty() ? *record.payee : record.memo.value_or("");
  movement.cheque = record.number.value_or("");
  return movement;
}

// Takes one field line into `record`; false for a line no QIF record holds.
bool takeField(QifRecord& record, const std::string& line, int number) {
  // `line` must not be empty; readQifStatement skips blank lines before it calls this.
  const char code = line[0];
  std::string value = line.substr(1);
  // Set by any first letter, even that of a field left aside, so a record holding only a C line
  // counts as begun and is refused for its missing date.
  if (record.line == 0) record.line = number;
  switch (code) {
    case 'D':
      record.date = value, record.dateLine = number;
      return true;
    case 'T':
      record.amount = value, record.amountLine = number;
      return true;
    case 'U':
      record.alternateAmount = value;
      // The line kept must be that of the amount movementOf will use. A T met earlier keeps its
      // line, and a T met later overwrites this one.
      if (!record.amount) record.amountLine = number;
      return true;
    case 'P':
      record.payee = value;
      return true;
    case 'M':
      record.memo = value;
      return true;
    case 'N':
      record.number = value;
      return true;
    case 'C':
    case 'A':
    case 'L':
    case 'S':
    case 'E':
    case '$':
    case '%':
    case 'F':
      return true;
    default:
      return false;
  }
}

// What the file's dates say of their order.
QifDateOrder datesOrder(StatementFile& file) {
  // Dates that cannot be split into numbers are passed over here without an error; movementOf
  // reports them if their record is used.
  file.rewind();
  QifDateOrder order;
  std::string line;
  while (file.nextLine(line))
    if (line.starts_with("D"))
      if (const std::optional<QifDateText> text = qifDateText(line.substr(1)))
        order.take(*text, file.lineNumber());
  return order;
}

}  // namespace

StatementNotes readQifStatement(StatementFile& file, DateOrder dates, const MovementSink& sink) {
  StatementNotes notes;
  if (dates == DateOrder::FromFile) {
    const QifDateOrder found = datesOrder(file);
    // Throws on contradictory dates before the sink has received anything.
    dates = found.order();
    notes.datesAmbiguous = found.ambiguous();
  }
  file.rewind();
  std::string line;
  bool inBank = false;  // inside a block of bank movements
  bool typeMet = false;
  QifRecord record;
  long movements = 0;
  auto take = [&](const QifRecord& taken) {
    // movementOf throws before the sink is called, so a bad record is neither handed over nor
    // counted.
    sink(movementOf(taken, dates));
    ++movements;
  };
  while (file.nextLine(line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) continue;
    const int number = file.lineNumber();
    if (line[0] == '!') {
      const std::string folded = foldedName(line);
      if (folded.starts_with("type")) {
        inBank = isBankType(line);
        if (!inBank)
          throw StatementError(number,
                               "relevé QIF d'un autre type que bancaire " + quotedInMessage(line));
        typeMet = true;
      } else if (folded.starts_with("account")) {
        // Until the next "!Type" line, records are still parsed, and an unknown field letter is
        // still an error, but "^" drops them.
        inBank = false;
      } else if (!folded.starts_with("option") && !folded.starts_with("clear")) {
        throw StatementError(number, "ligne illisible " + quotedInMessage(line));
      }
      continue;
    }
    if (line[0] == '^') {
      // A "^" with no field before it is not a movement, so repeated end marks do no harm.
      if (inBank && record.line != 0) take(record);
      // Cleared outside bank blocks too, or an account's fields would leak into the first movement
      // after it.
      record = {};
      continue;
    }
    if (!takeField(record, line, number))
      throw StatementError(number, "ligne illisible " + quotedInMessage(line));
  }
  // Tested before the count of movements, so that a file with no type line gets the more precise
  // reason.
  if (!typeMet)
    throw StatementError(0, "aucune ligne « !Type:Bank » : relevé QIF sans mouvements bancaires");
  // A last record without its "^" still counts.
  if (inBank && record.line != 0) take(record);
  if (movements == 0) throw StatementError(0, "relevé QIF sans aucun mouvement");
  return notes;
}

}  // namespace bookimport
