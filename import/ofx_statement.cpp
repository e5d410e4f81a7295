#include "import/ofx_statement.h"

#include <libofx/libofx.h>

#include <cmath>
#include <optional>

#include "import/statement_error.h"

namespace bookimport {

namespace {

// A transaction as the scan of the file finds it.
struct ScannedTransaction {
  int line = 0;
  std::string date, amount;
  int dateLine = 0, amountLine = 0;
};

// A transaction as libofx hands it over.
struct LibraryTransaction {
  std::string name, memo, cheque;
  double amount = 0;
  bool amountValid = false;
};

std::string trimmedValue(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// Every <STMTTRN> of the file with its DTPOSTED and TRNAMT texts.
std::vector<ScannedTransaction> scanTransactions(StatementFile& file) {
  std::vector<ScannedTransaction> found;
  bool inside = false;
  std::string line;
  file.rewind();
  while (file.nextLine(line)) {
    const std::string tags = upper(line);
    std::size_t open = 0;
    while ((open = tags.find('<', open)) != std::string::npos) {
      const std::size_t close = tags.find('>', open);
      if (close == std::string::npos) break;
      const std::string tag = tags.substr(open + 1, close - open - 1);
      const std::size_t next = std::min(tags.find('<', close), tags.size());
      const std::string value =
          trimmedValue(std::string_view(line).substr(close + 1, next - close - 1));
      if (tag == "STMTTRN") {
        found.push_back({file.lineNumber(), "", "", 0, 0});
        inside = true;
      } else if (tag == "/STMTTRN" || tag == "/BANKTRANLIST") {
        inside = false;
      } else if (inside && tag == "DTPOSTED") {
        found.back().date = value;
        found.back().dateLine = file.lineNumber();
      } else if (inside && tag == "TRNAMT") {
        found.back().amount = value;
        found.back().amountLine = file.lineNumber();
      }
      open = close;
    }
  }
  return found;
}

int takeTransaction(const struct OfxTransactionData data, void* into) {
  auto& transactions = *static_cast<std::vector<LibraryTransaction>*>(into);
  LibraryTransaction t;
  if (data.name_valid) t.name = data.name;
  if (data.memo_valid) t.memo = data.memo;
  if (data.check_number_valid) t.cheque = data.check_number;
  t.amountValid = data.amount_valid != 0;
  t.amount = data.amount;
  transactions.push_back(std::move(t));
  return 0;
}

// The transactions of the file as libofx reads them, its messages silenced.
std::vector<LibraryTransaction> libraryTransactions(const StatementFile& file) {
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
  ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
  ofx_ERROR_msg = ofx_show_position = 0;
  std::vector<LibraryTransaction> transactions;
  LibofxContextPtr context = libofx_get_new_context();
  ofx_set_transaction_cb(context, takeTransaction, &transactions);
  // Its status is left aside: it reports a statement that departs from the
  // OFX grammar (a missing balance, say) even when it reads every
  // transaction, and one it misses shows as a count that differs from the
  // scan's.
  libofx_proc_file(context, file.openedName().c_str(), OFX);
  libofx_free_context(context);
  return transactions;
}

Movement movementOf(const ScannedTransaction& scanned, const LibraryTransaction& read) {
  Movement movement;
  movement.line = scanned.line;
  if (scanned.dateLine == 0) throw StatementError(scanned.line, "transaction sans date (DTPOSTED)");
  if (scanned.amountLine == 0)
    throw StatementError(scanned.line, "transaction sans montant (TRNAMT)");
  std::optional<CalendarDate> date = readOfxDate(scanned.date);
  if (!date)
    throw StatementError(scanned.dateLine, "date illisible " + quotedInMessage(scanned.date));
  std::optional<std::int64_t> cents = readAmount(scanned.amount, DecimalMark::Point);
  // The library's reading of the same amount must agree with the file's
  // text: otherwise the two are not reading the same transaction.
  if (!cents || !read.amountValid ||
      std::fabs(read.amount * 100.0 - static_cast<double>(*cents)) > 0.5)
    throw StatementError(scanned.amountLine,
                         "montant illisible " + quotedInMessage(scanned.amount));
  movement.date = *date;
  movement.cents = *cents;
  movement.label = read.name;
  if (!read.memo.empty() && read.memo != read.name)
    movement.label += movement.label.empty() ? read.memo : " " + read.memo;
  movement.cheque = read.cheque;
  return movement;
}

}  // namespace

void readOfxStatement(StatementFile& file, const MovementSink& sink) {
  const std::vector<ScannedTransaction> scanned = scanTransactions(file);
  const std::vector<LibraryTransaction> read = libraryTransactions(file);
  if (scanned.size() != read.size())
    throw StatementError(0, "transactions illisibles : " + std::to_string(scanned.size()) +
                                " dans le fichier, " + std::to_string(read.size()) +
                                " lues par libofx");
  for (std::size_t k = 0; k < scanned.size(); ++k) sink(movementOf(scanned[k], read[k]));
}

}  // namespace bookimport
