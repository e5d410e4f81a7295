// tresovia_rapprochement: the reconciliation statement of an account of the
// bank book of the data folder it is started in against a bank statement
// (bankwork/rapprochement_run.h). Runs without a terminal; the folder's lock
// is taken by the run, for reading only unless --pointer records.
#include <exception>
#include <iostream>

#include "bankwork/rapprochement_run.h"
#include "console/program_start.h"
#include "console/terminal/output_device.h"

int main(int argc, char* argv[]) {
  const console::ProgramStart start = console::startProgram(
      {bankwork::kReconcileProgram, bankwork::reconcileUsage(), bankwork::kReconcileOptions,
       bankwork::kReconcileValueOptions, console::OperandUse::Kept},
      argc, argv, console::FolderAtStart::LeftToTheRun, std::cout, std::cerr);
  if (start.endStatus) return *start.endStatus;
  try {
    const bool terminal = console::standardOutputDevice() == console::OutputDevice::Terminal;
    return bankwork::runReconciliation(".", start.request, terminal, std::cout, std::cerr);
  } catch (const std::exception& e) {
    return console::endWithInternalError(bankwork::kReconcileProgram, e, std::cerr);
  }
}
