// The printed schedule of the sample dossier of the print tests (100000 at 12
// percent over ten years, client Martin), byte for byte, built from the rules
// of the print layout rather than by the print code.
#pragma once

#include <cmath>
#include <string>

#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "tests/printing/print_fixture.h"

namespace print_testing {

using console::cp437;

inline const std::string kCrLf = "\r\n";
inline const std::string kRule70 = std::string(5, ' ') + std::string(70, '\xB2') + "\r\n";
// The 80-character rule ends its line itself: an empty line follows it.
inline const std::string kRule80 = std::string(80, '\xDC') + "\r\n\r\n";

inline std::string amount(double v) { return console::formatUsing("######.##", v); }

inline const std::string kHeading =
    kCrLf + "\x1b~11\r\n" + kRule70 + blanks(9) + std::string(20, '\xB0') +
    "AMORTISSEMENT D'EMPRUNT" + std::string(20, '\xB0') + kCrLf + "\x1b~10\r\n" + blanks(59) +
    "date: 01/02/2024" + kCrLf + kRule70 + kCrLf + blanks(9) + "Martin" + blanks(14) +
    "3 place Bellecour  69002 Lyon" + kCrLf + blanks(9) + "Ref.emprunt : E-42" + blanks(12) +
    " Ref.dossier : D-7" + kCrLf + kRule80 + " " + cp437("Reste dû") + blanks(9) +
    cp437("Mensualité") + blanks(8) + "Capital" + blanks(9) + cp437("Intérêt") + blanks(5) +
    cp437("N°échéance") + kCrLf + kRule80 + kCrLf;

// One instalment line: columns 2, 19, 35, 51 and 67.
inline std::string row(double capitalDue, double payment, double interest, int k) {
  return " " + amount(capitalDue) + blanks(8) + amount(payment) + blanks(7) +
         amount(payment - interest) + blanks(7) + amount(interest) + blanks(7) +
         console::formatUsing("####", k) + kCrLf;
}

inline std::string totals(double borrowed, double interest, double repaid,
                          const std::string& date) {
  return kCrLf + kCrLf + kRule80 + blanks(32) + cp437(" TOTAL emprunté    : ") + amount(borrowed) +
         kCrLf + blanks(32) + cp437(" TOTAL intérêts    : ") + amount(interest) + kCrLf +
         blanks(32) + cp437(" TOTAL remboursé   : ") + amount(repaid) + kCrLf + blanks(32) +
         cp437(" Date 1ère Echéance: ") + date + kCrLf;
}

// The whole listing of the dossier above, the schedule computed as the bank
// does: interest cut to the cent after adding the program's half cent, the
// single-precision 0.005.
inline std::string expectedListing() {
  const double halfCent = 0.005000000819563866;
  std::string rows;
  double due = 100000;
  double totalInterest = 0;
  for (int k = 1; k <= 120; ++k) {
    double interest = std::floor((due * 0.01 + halfCent) * 100) / 100;
    due = due - 1434.71 + interest;
    totalInterest += interest;
    rows += row(due, 1434.71, interest, k);
  }
  return kHeading + rows + totals(100000, totalInterest, 100000 + totalInterest, " 20240301 ");
}

}  // namespace print_testing
