// tresovia_pdf: a printer stream of TRESOVIA (a file, else standard input)
// as one PDF document (pdf/pdf_run.h). Runs without a terminal.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>

#include "printpdf/monospace_font.h"
#include "printpdf/pdf_run.h"
#include "printpdf/usage.h"

// Read by LeakSanitizer in a sanitizer build, unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  return printpdf::kFontconfigLeakSuppression;
}
// The program's error stream is its own: the checker does not count its
// suppressions there.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char* argv[]) {
  const printpdf::PdfCommandLine line = printpdf::readPdfCommandLine(argc, argv);
  if (std::optional<int> status = console::answerWithoutRunning(
          line.request, printpdf::kProgramName, printpdf::usageText(), std::cout, std::cerr)) {
    return *status == console::kExitHelpNotWritten ? printpdf::kExitOutputRefused : *status;
  }
  int status = console::kExitInternalError;
  try {
    status = printpdf::runPdf(line.pdf, STDIN_FILENO, STDOUT_FILENO, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << printpdf::kProgramName << " : erreur interne : " << e.what() << '\n';
  }
  return status;
}
