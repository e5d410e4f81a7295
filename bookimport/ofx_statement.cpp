/*
 * Turns the element events of an OFX statement into movements and closing balances. The XML and
 * SGML readers feed the same sink, which gathers the texts of the transaction or balance being
 * read and converts them only when its element closes. Movements leave one by one through the
 * caller's sink, while balances are kept and returned at the end. Both take the account last read,
 * so an ACCTID has to come before the elements it applies to.
 */
#include "bookimport/ofx_statement.h"

#include <optional>
#include <vector>

#include "bookimport/ofx_elements.h"
#include "bookimport/statement_error.h"

namespace bookimport {

namespace {

// A transaction being read: the texts of its fields.
struct OfxTransaction {
  int line = 0;
  std::string date, amount, name, memo, cheque;
  // Lines count from 1, so 0 means the field was never met, which is distinct from a field met
  // with an empty text.
  int dateLine = 0, amountLine = 0;
};

// A missing field is reported at the transaction's line, an unreadable one at the field's own
// line.
Movement movementOf(const OfxTransaction& t, const std::string& account) {
  if (t.dateLine == 0) throw StatementError(t.line, "transaction sans date (DTPOSTED)");
  if (t.amountLine == 0) throw StatementError(t.line, "transaction sans montant (TRNAMT)");
  const std::optional<CalendarDate> date = readOfxDate(t.date);
  if (!date) throw StatementError(t.dateLine, "date illisible " + quotedInMessage(t.date));
  const std::optional<std::int64_t> cents = readAmount(t.amount, DecimalMark::Point);
  if (!cents) throw StatementError(t.amountLine, "montant illisible " + quotedInMessage(t.amount));
  Movement movement;
  movement.line = t.line;
  movement.date = *date;
  movement.cents = *cents;
  movement.label = t.name;
  // NAME "VIR" with MEMO "LOYER" gives "VIR LOYER"; "VIR" in both gives "VIR" once.
  if (!t.memo.empty() && t.memo != t.name)
    movement.label += movement.label.empty() ? t.memo : " " + t.memo;
  movement.cheque = t.cheque;
  movement.account = account;
  return movement;
}

// A LEDGERBAL being read: the texts of its fields.
struct OfxBalance {
  int line = 0;
  std::string amount, date;
  int amountLine = 0, dateLine = 0;
};

StatementBalance balanceOf(const OfxBalance& b, const std::string& account) {
  if (b.amountLine == 0) throw StatementError(b.line, "solde sans montant (BALAMT)");
  const std::optional<std::int64_t> cents = readAmount(b.amount, DecimalMark::Point);
  if (!cents) throw StatementError(b.amountLine, "solde illisible " + quotedInMessage(b.amount));
  StatementBalance balance;
  balance.end = BalanceEnd::Closing;
  balance.cents = *cents;
  // A missing or empty DTASOF is accepted and skips the reading; a text that is no date refuses
  // the statement.
  if (!b.date.empty()) {
    balance.date = readOfxDate(b.date);
    if (!balance.date)
      throw StatementError(b.dateLine, "date illisible " + quotedInMessage(b.date));
  }
  balance.account = account;
  balance.line = b.line;
  return balance;
}

// The transactions of the elements as they come, each handed over at its
// end with the account of the statement it belongs to: the ACCTID of the
// BANKACCTFROM, CCACCTFROM or INVACCTFROM before it (a transfer's
// BANKACCTTO, inside the transaction, names the other account).
class OfxTransactions : public OfxElementSink {
 public:
  explicit OfxTransactions(const MovementSink& sink) : sink_(sink) {}

  void opened(const std::string& name, int line) override {
    // Without this, a statement that names no account would have its movements put under the
    // previous statement's.
    if (name == "STMTRS" || name == "CCSTMTRS" || name == "INVSTMTRS") account_.clear();
    if (name == "STMTTRN") transaction_ = OfxTransaction{line, "", "", "", "", "", 0, 0};
    if (name == "LEDGERBAL" && !transaction_) balance_ = OfxBalance{line, "", "", 0, 0};
    open_.push_back(name);
  }
  void closed(const std::string& name) override {
    // The name is not compared: this relies on the readers closing elements in the reverse order
    // of their opening.
    if (!open_.empty()) open_.pop_back();
    if (name == "LEDGERBAL" && balance_) {
      stated(balanceOf(*balance_, account_));
      balance_.reset();
    }
    if (name != "STMTTRN" || !transaction_) return;
    const OfxTransaction done = std::move(*transaction_);
    transaction_.reset();
    sink_(movementOf(done, account_));
    ++count_;
  }
  void value(const std::string& name, const std::string& text, int line) override {
    if (balance_ && !transaction_) {
      if (name == "BALAMT") balance_->amount = text, balance_->amountLine = line;
      if (name == "DTASOF") balance_->date = text, balance_->dateLine = line;
      return;
    }
    if (!transaction_) {
      // Values never enter open_, so its last entry is the innermost element around this ACCTID.
      if (name == "ACCTID" && !open_.empty() &&
          (open_.back() == "BANKACCTFROM" || open_.back() == "CCACCTFROM" ||
           open_.back() == "INVACCTFROM"))
        account_ = text;
      return;
    }
    // When a field is repeated, the first NAME or MEMO that is not empty stands, while a later
    // DTPOSTED, TRNAMT or CHECKNUM replaces the earlier.
    OfxTransaction& t = *transaction_;
    if (name == "DTPOSTED") {
      t.date = text, t.dateLine = line;
    } else if (name == "TRNAMT") {
      t.amount = text, t.amountLine = line;
    } else if (name == "NAME" && t.name.empty()) {
      t.name = text;
    } else if (name == "MEMO" && t.memo.empty()) {
      t.memo = text;
    } else if (name == "CHECKNUM") {
      t.cheque = text;
    }
  }
  long count() const { return count_; }
  const StatementNotes& notes() const { return notes_; }

 private:
  // One closing balance an account: a later LEDGERBAL of the same account
  // replaces the earlier.
  void stated(const StatementBalance& balance) {
    // Balances without an account share the empty key, so they too replace one another.
    for (StatementBalance& b : notes_.balances)
      if (b.account == balance.account) {
        b = balance;
        return;
      }
    notes_.balances.push_back(balance);
  }

  // Held by reference: the caller's sink must outlive this object.
  const MovementSink& sink_;
  std::vector<std::string> open_;
  std::string account_;
  std::optional<OfxTransaction> transaction_;
  std::optional<OfxBalance> balance_;
  StatementNotes notes_;
  long count_ = 0;
};

}  // namespace

// A fault may be thrown after movements have already gone to the sink, so they count as a whole
// statement only once this returns.
StatementNotes readOfxStatement(StatementFile& file, const MovementSink& sink) {
  OfxTransactions transactions(sink);
  if (isXmlOfx(file))
    readXmlElements(file, transactions);
  else
    readSgmlElements(file, transactions);
  // Known only after the whole file is read, and tied to no line, hence the 0.
  if (transactions.count() == 0)
    throw StatementError(0, "relevé OFX sans aucune transaction (STMTTRN)");
  return transactions.notes();
}

}  // namespace bookimport
