// tresovia_ecritures: lists, finds and reverses the entries of the bank book
// of the data folder it is started in (bankwork/ecritures_run.h). Runs
// without a terminal; the folder's lock is taken by the run, for reading
// only unless an entry is reversed.
#include <exception>
#include <iostream>

#include "bankwork/ecritures_run.h"
#include "console/program_start.h"
#include "console/terminal/output_device.h"

int main(int argc, char* argv[]) {
  const console::ProgramStart start = console::startProgram(
      {bankwork::kEntriesProgram, bankwork::entriesUsage(), bankwork::kEntriesOptions,
       bankwork::kEntriesValueOptions, console::OperandUse::Kept},
      argc, argv, console::FolderAtStart::LeftToTheRun, std::cout, std::cerr);
  if (start.endStatus) return *start.endStatus;
  try {
    const bool terminal = console::standardOutputDevice() == console::OutputDevice::Terminal;
    return bankwork::runEntries(".", start.request, terminal, std::cout, std::cerr);
  } catch (const std::exception& e) {
    return console::endWithInternalError(bankwork::kEntriesProgram, e, std::cerr);
  }
}
