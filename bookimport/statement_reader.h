// The movements of one bank statement, whatever its form: CSV, OFX or QIF,
// recognised from the content (the file's name is not looked at).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bookimport/movement.h"
#include "bookimport/statement_file.h"

namespace bookimport {

enum class StatementFormat { Csv, Ofx, Qif };

// What each column of a CSV statement holds, when the user names them.
enum class ColumnRole { Date, Label, Amount, Debit, Credit, Cheque, Ignored };

// The roles named by a --colonnes list ("date,libelle,montant": one name a
// column, in order; "-" or an empty name for a column to leave aside;
// accents and case do not matter). Empty when a name is unknown, or the
// list lacks a date, a label or an amount (one signed column, or a debit
// and a credit column), or names a role twice.
std::vector<ColumnRole> columnsNamed(std::string_view list);

// OFX when the text opens with an OFX header or element, QIF when its first
// line is a QIF "!" line, CSV otherwise.
StatementFormat formatOf(const StatementFile& file);

// The French name of `format` for the messages ("CSV", "OFX", "QIF").
const char* formatName(StatementFormat format);

using MovementSink = std::function<void(const Movement&)>;

// The order of a QIF statement's dates: found from the file, or said
// (--dates jma or mja).
enum class DateOrder { FromFile, DayFirst, MonthFirst };

// Which end of the statement's period a balance it states is of.
enum class BalanceEnd { Opening, Closing };

// A balance the statement states (an OFX's LEDGERBAL, a CSV's "Solde"
// line): the account's balance at the start or the end of its movements.
struct StatementBalance {
  BalanceEnd end = BalanceEnd::Closing;
  std::int64_t cents = 0;
  std::optional<CalendarDate> date;  // when the statement dates it
  std::string account;               // as Movement::account
  int line = 0;                      // where the statement states it
};

// What a reader tells of how it read a statement.
struct StatementNotes {
  // Its dates could be read day first or month first, nothing said which:
  // they were read day first.
  bool datesAmbiguous = false;
  // The balances it states, at most one of each end an account (QIF states
  // none).
  std::vector<StatementBalance> balances;

  // The balance of `end` stated for `account`, or nothing.
  std::optional<StatementBalance> balance(BalanceEnd end, const std::string& account) const;
};

// Reads the whole statement from its first line and hands each movement to
// `sink`, in the statement's order, then tells the balances it found. `columns`, when not empty,
// names the columns of a CSV statement (the other forms name their own fields); `dates` the order
// of a QIF statement's dates. Throws StatementError at the first line that cannot be read; the
// movements already handed over are then to be forgotten. A statement that yields no movement is
// refused too (StatementError, with the reason of its form): an import never succeeds with
// nothing imported.
StatementNotes readStatement(StatementFile& file, const std::vector<ColumnRole>& columns,
                             DateOrder dates, const MovementSink& sink);

}  // namespace bookimport
