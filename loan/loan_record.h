// The loan dossier: the client, the references, the amount, the rate and the
// duration of one bank loan, saved in empr1.dat, empr2.dat and empr3.dat.
#pragma once

#include <string>

namespace tresovia {

struct LoanRecord {
  std::string clientName;
  std::string clientAddress;
  std::string clientPostCode;
  std::string clientTown;
  std::string loanRef;
  std::string fileRef;
  std::string dossierDate;     // free text
  double amount = 0;           // capital borrowed
  double annualRate = 0;       // yearly rate in percent (7.5 is 7.5 %)
  double paymentsPerYear = 0;  // typed and stored only: the schedule is monthly
  double years = 0;
  double firstInstalment = 0;  // number of the first instalment listed; 1 once typed
  double startDate = 0;        // date of the first instalment, typed as a number
  double reservedValue = 0;    // first number of empr1.dat, kept as read
};

}  // namespace tresovia
