// The sample records the tests share, with values that show each field
// apart from the others.
#pragma once

#include "loan/loan_record.h"

namespace testing_support {

// A dossier of 100000 at 7.5 percent over ten years, monthly, for the client
// Martin of Lyon, whose address holds a comma (so it is saved quoted).
inline tresovia::LoanRecord sampleLoan() {
  tresovia::LoanRecord sample;
  sample.clientName = "Martin";
  sample.clientAddress = "12, rue des Lilas";
  sample.clientPostCode = "69000";
  sample.clientTown = "Lyon";
  sample.loanRef = "E-1";
  sample.fileRef = "D-2";
  sample.dossierDate = "01/02/1995";
  sample.amount = 100000;
  sample.annualRate = 7.5;
  sample.paymentsPerYear = 12;
  sample.years = 10;
  sample.firstInstalment = 1;
  sample.startDate = 19950301;
  return sample;
}

// A loan of `amount` at `rate` percent a year over `years` years, listed from
// its first instalment; every other field is left as a new record has it.
inline tresovia::LoanRecord loanOf(double amount, double rate, double years) {
  tresovia::LoanRecord loan;
  loan.amount = amount;
  loan.annualRate = rate;
  loan.years = years;
  loan.firstInstalment = 1;
  return loan;
}

}  // namespace testing_support
