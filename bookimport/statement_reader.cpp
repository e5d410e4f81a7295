/*
 * Picks the reader for a statement from its first bytes and passes the sink on to it.
 * readStatement asks formatOf for the form, and CSV is the fallback for content that matches
 * neither OFX nor QIF.
 */
#include "bookimport/statement_reader.h"

#include "bookimport/csv_statement.h"
#include "bookimport/ofx_statement.h"
#include "bookimport/qif_statement.h"

namespace bookimport {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

}  // namespace

StatementFormat formatOf(const StatementFile& file) {
  std::string start = file.firstBytes(4096);
  // firstBytes returns raw bytes, so the byte order mark is still there and would hide the opening
  // word.
  if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  // An empty or blank start goes to the CSV reader.
  if (first == std::string::npos) return StatementFormat::Csv;
  const std::string opening = upper(start.substr(first));
  if (opening.starts_with("OFXHEADER") || opening.starts_with("<OFX")) return StatementFormat::Ofx;
  // An XML declaration alone proves nothing; "OFX" must also appear within the 4096 bytes read.
  if (opening.starts_with("<?XML") && opening.find("OFX") != std::string::npos)
    return StatementFormat::Ofx;
  if (opening.starts_with("!TYPE") || opening.starts_with("!OPTION") ||
      opening.starts_with("!ACCOUNT") || opening.starts_with("!CLEAR"))
    return StatementFormat::Qif;
  return StatementFormat::Csv;
}

const char* formatName(StatementFormat format) {
  switch (format) {
    case StatementFormat::Ofx:
      return "OFX";
    case StatementFormat::Qif:
      return "QIF";
    case StatementFormat::Csv:
      break;
  }
  return "CSV";
}

std::optional<StatementBalance> StatementNotes::balance(BalanceEnd end,
                                                        const std::string& account) const {
  // The account must match exactly, and the first match wins.
  for (const StatementBalance& b : balances)
    if (b.end == end && b.account == account) return b;
  return std::nullopt;
}

StatementNotes readStatement(StatementFile& file, const std::vector<ColumnRole>& columns,
                             DateOrder dates, const MovementSink& sink) {
  // `columns` reaches the CSV reader alone, while `dates` goes to both CSV and QIF.
  switch (formatOf(file)) {
    case StatementFormat::Ofx:
      return readOfxStatement(file, sink);
    case StatementFormat::Qif:
      return readQifStatement(file, dates, sink);
    case StatementFormat::Csv:
      break;
  }
  return readCsvStatement(file, columns, dates, sink);
}

}  // namespace bookimport
