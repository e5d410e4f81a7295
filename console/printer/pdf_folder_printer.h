// The printer destination "pdf:DOSSIER" (TRESOVIA_PRINTER=pdf:$HOME/impressions):
// every report becomes a new dated PDF file in that folder, made by
// tresovia_pdf --dossier, which never overwrites an earlier file
// (tresovia-AAAAMMJJ-HHMMSS.pdf, "-2", "-3"... when the name is taken).
// A relative folder counts from the data folder, "pdf:" alone is the data
// folder; the folder is used as it is: it reaches the command as one quoted
// word, so no character of it is read by the shell. The tresovia_pdf run is
// the one beside the running program when there is one, else the PATH's.
// Reads /proc/self/exe; changes nothing; never throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace console {

inline constexpr std::string_view kPdfFolderPrefix = "pdf:";

// The folder of a "pdf:" setting: where its files go, and its name as the
// setting gives it ("" for "pdf:" alone, the data folder), for the messages.
struct PdfFolder {
  std::filesystem::path path;
  std::string named;
};

// The folder of `setting` when it has the "pdf:" form, else std::nullopt.
std::optional<PdfFolder> pdfFolderOf(const std::filesystem::path& dataDirectory,
                                     std::string_view setting);

// For a setting of the "pdf:" form, the shell command line that hands each
// report to tresovia_pdf for that folder; std::nullopt for any other setting.
std::optional<std::string> pdfFolderCommand(const std::filesystem::path& dataDirectory,
                                            std::string_view setting);

// What the last row says once a report is a PDF in `folder`, in code page
// 437, at most 80 columns: "PDF écrit dans le dossier NAME" (a name too long
// keeps its end after "..."), "... dans le dossier courant" for the data folder.
std::string pdfWrittenNotice(const PdfFolder& folder);

// Where a print to `folder` failed, for the error report (UTF-8): "dossier
// introuvable : NAME" when the folder is missing, else "dossier PDF NAME";
// the name shortened to its end so that the report's line keeps within 80
// columns. Never the command that makes the PDF, which tells the user nothing.
enum class PdfFolderFailure { Missing, Other };
std::string pdfFolderPlace(const PdfFolder& folder, PdfFolderFailure failure);

// `word` between single quotes for /bin/sh, its own single quotes as '\''.
std::string shellQuoted(std::string_view word);

}  // namespace console
