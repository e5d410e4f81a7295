/*
 * Turns a "pdf:" printer setting into a folder and a shell command, and words what the user is
 * told afterwards. pdfFolderCommand builds on pdfFolderOf, so both accept the same settings. Once
 * the command has run, pdfFileNamed picks the file name out of its output and pdfWrittenNotice
 * puts it in a one-row text; pdfFolderPlace words the failures instead. The functions share no
 * state beyond the constants, so they can be called in any order.
 */
#include "console/printer/pdf_folder_printer.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "console/text/cp437.h"

namespace console {

namespace {

constexpr std::string_view kPdfProgram = "tresovia_pdf";

// The tresovia_pdf installed or built beside the running program.
std::string pdfProgram() {
  std::error_code error;
  // The error_code overload reports a failed read without throwing; the bare name is then
  // returned, which the shell looks up in the PATH.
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
      // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
      // 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::optional<PdfFolder> pdfFolderOf(const std::filesystem::path& dataDirectory,
                                     std::string_view setting) {
  if (!setting.starts_with(kPdfFolderPrefix)) return std::nullopt;
  const std::string named(setting.substr(kPdfFolderPrefix.size()));
  // An absolute name replaces dataDirectory altogether, because path's "/" drops the left side
  // then.
  return PdfFolder{named.empty() ? dataDirectory : dataDirectory / std::filesystem::path(named),
                   named};
}

std::optional<std::string> pdfFolderCommand(const std::filesystem::path& dataDirectory,
                                            std::string_view setting) {
  const std::optional<PdfFolder> folder = pdfFolderOf(dataDirectory, setting);
  if (!folder) return std::nullopt;
  return shellQuoted(pdfProgram()) + " --dossier " + shellQuoted(folder->path.string());
}

namespace {

constexpr std::size_t kRowColumns = 80;
constexpr std::string_view kCut = "...";
constexpr std::string_view kPdfEnding = ".pdf";

// The end of `text` in at most `columns` code points, "..." standing for
// what is left out; `text` is UTF-8.
std::string keptEnd(const std::string& text, std::size_t columns) {
  std::size_t points = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points.
  for (unsigned char c : text) points += (c & 0xC0) != 0x80 ? 1 : 0;
  if (points <= columns) return text;
  // Needs `columns` to be at least 3, or the unsigned subtraction wraps. With 14 points and 10
  // columns, 7 are dropped and "..." plus the last 7 fill the 10.
  std::size_t drop = points - (columns - kCut.size());
  std::size_t at = 0;
  while (at < text.size() && drop > 0) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    --drop;
  }
  return std::string(kCut) + text.substr(at);
}

// The columns the report's message takes before and after a place, " ("
// and ")" included: "Périphérique non disponible" for a missing folder, at
// most "Erreur d'entrée/sortie sur périphérique" for the other failures.
constexpr std::size_t kMissingMessageColumns = 27 + 3;
constexpr std::size_t kLongestMessageColumns = 39 + 3;

}  // namespace

std::string pdfWrittenNotice(const PdfFolder& folder) {
  const std::string said = cp437("PDF écrit dans le dossier ");
  if (folder.named.empty()) return said + "courant";
  const std::string name = cp437(folder.named);
  // Code page 437 takes one byte per character, so sizes are columns: the 26 of the opening words
  // leave 54, and a longer name keeps its last 51.
  const std::size_t room = kRowColumns - said.size();
  if (name.size() <= room) return said + name;
  return said + std::string(kCut) + name.substr(name.size() - (room - kCut.size()));
}

std::optional<std::string> pdfFileNamed(std::string_view said) {
  if (said.ends_with('\n')) said.remove_suffix(1);
  // The name starts after the last line's last "/".
  if (const std::size_t before = said.find_last_of("\n/"); before != std::string_view::npos)
    said.remove_prefix(before + 1);
  const bool printable =
      std::all_of(said.begin(), said.end(), [](char c) { return c >= ' ' && c <= '~'; });
  // The size test refuses a bare ".pdf", which has no name before the ending.
  if (!printable || said.size() <= kPdfEnding.size() || !said.ends_with(kPdfEnding))
    return std::nullopt;
  return std::string(said);
}

std::string pdfWrittenNotice(const PdfFolder& folder, const std::optional<std::string>& fileName) {
  if (!fileName) return pdfWrittenNotice(folder);
  const std::string said = cp437("PDF écrit : ");
  const std::string path =
      folder.named.empty() ? *fileName : (std::filesystem::path(folder.named) / *fileName).string();
  const std::string shown = cp437(path);
  const std::size_t room = kRowColumns - said.size();
  if (shown.size() <= room) return said + shown;
  return said + std::string(kCut) + shown.substr(shown.size() - (room - kCut.size()));
}

std::string pdfFolderPlace(const PdfFolder& folder, PdfFolderFailure failure) {
  const bool missing = failure == PdfFolderFailure::Missing;
  const std::string said = missing ? "dossier introuvable : " : "dossier PDF ";
  const std::size_t message = missing ? kMissingMessageColumns : kLongestMessageColumns;
  const std::string name = folder.named.empty() ? "." : folder.named;
  // The opening words take 22 or 12 columns, which leaves the name 80 - 30 - 22 = 28 when the
  // folder is missing and 80 - 42 - 12 = 26 otherwise.
  return said + keptEnd(name, kRowColumns - message - said.size());
}

}  // namespace console
