/*
 * Turns a printer setting that starts with the PDF prefix into a shell command line, and answers
 * other settings with an empty optional. The program path and the folder each pass through
 * shellQuoted, because the result is one string that a shell splits into words.
 */
#include "console/printer/pdf_folder_printer.h"

#include <unistd.h>

#include <system_error>

namespace console {

namespace {

constexpr std::string_view kPdfProgram = "tresovia_pdf";

// The tresovia_pdf installed or built beside the running program.
std::string pdfProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / kPdfProgram;
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return std::string(kPdfProgram);
}

}  // namespace

std::string shellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // Closes the quoted part, adds an escaped quote and reopens: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::optional<std::string> pdfFolderCommand(const std::filesystem::path& dataDirectory,
                                            std::string_view setting) {
  if (!setting.starts_with(kPdfFolderPrefix)) return std::nullopt;
  const std::string_view named = setting.substr(kPdfFolderPrefix.size());
  // An absolute folder replaces dataDirectory, as operator/ of path does.
  const std::filesystem::path folder =
      named.empty() ? dataDirectory : dataDirectory / std::filesystem::path(std::string(named));
  return shellQuoted(pdfProgram()) + " --dossier " + shellQuoted(folder.string());
}

}  // namespace console
