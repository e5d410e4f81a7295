// What tresovia_import tells of its run on standard output, in UTF-8.
//
// --essai: a table, one row a movement (its line, date, amount, D or R,
// label as the entry would hold it, and what is done with it: "à ajouter
// (cbM.dat)", "déjà présent" or "hors de l'année AAAA"), each statement's
// counts, then the whole: nothing is changed. Without --essai: the
// movements of other years, one row each, as they are left out; then,
// once the save is done, each statement's counts and the whole (entries
// added, month files, counter before and after). A label cut to the
// capture's length and characters replaced are noted on the row and
// counted. A statement that names its accounts gets one line each, with the
// book account its movements went to (or that they were left aside); one
// whose dates were read day first for want of a sign gets a line that says
// so; a month ttg.dat holds as closed that gets entries is named at the end,
// with what to do again.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "bookimport/import_options.h"
#include "bookimport/import_plan.h"
#include "bookimport/statement_file.h"

namespace bookimport {

enum class Decision { Added, Present, OtherYear, LeftAside };

// One account a statement names (its ACCTID; empty for a statement that
// names none), its movements, and the book account they go to (0: left
// aside, as no --compte names it).
struct StatementAccount {
  std::string number;
  long movements = 0;
  int bookAccount = 0;
};

class ImportReport {
 public:
  // `closedMonths`: the months ttg.dat holds as closed (bit m - 1 for month m).
  ImportReport(std::ostream& out, const ImportRequest& request, int year, double counterStart,
               unsigned closedMonths);

  void startStatement(const std::string& shownName, StatementFormat format, TextEncoding encoding);
  void movement(const Movement& movement, const PlannedEntry& planned, Decision decision);
  // `accounts`: the statement's accounts, each told when it names one;
  // `notes`: how it was read, told when it could have been read otherwise.
  void endStatement(const std::vector<StatementAccount>& accounts, const StatementNotes& notes);
  // The whole, after the save (or, for --essai, after the plan).
  void finish();

  long added() const { return added_; }

 private:
  struct Counts {
    long movements = 0, added = 0, present = 0, otherYear = 0, leftAside = 0, cut = 0, replaced = 0;
  };
  std::string countsLine(const Counts& counts) const;
  std::string accountsAdded() const;
  void tellClosedMonths();

  std::ostream& out_;
  const ImportRequest& request_;
  int year_;
  double counterStart_;
  unsigned closedMonths_;
  std::string statement_;
  Counts counts_;
  std::vector<std::string> summaries_;
  unsigned monthsWritten_ = 0;
  unsigned accountsWritten_ = 0;  // bit n - 1 for book account n
  long added_ = 0;
};

}  // namespace bookimport
