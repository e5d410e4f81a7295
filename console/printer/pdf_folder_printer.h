// The printer destination "pdf:DOSSIER" (TRESOVIA_PRINTER=pdf:$HOME/impressions):
// every report becomes a new dated PDF file in that folder, made by
// tresovia_pdf --dossier, which never overwrites an earlier file
// (tresovia-AAAAMMJJ-HHMMSS.pdf, "-2", "-3"... when the name is taken).
// The command says on its standard output which file it wrote, and the
// notice after the report names that file. A relative folder counts from
// the data folder, "pdf:" alone is the data folder; the folder is used as it is: it reaches the
// command as one quoted word, so no character of it is read by the shell. The tresovia_pdf run is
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

// The command tells the file it wrote as the one line of its standard
// output, "FOLDER/NAME.pdf". Of what it said, the last bytes kept: more than
// a path, and a bound on what a command gone wrong can make the program hold.
inline constexpr std::size_t kPdfSaidKept = 4096;

// The name of the file the command says it wrote, from the end of what it
// wrote on its standard output: the part of its last line after the last
// "/", when that is a plain name of printable ASCII ending in ".pdf";
// std::nullopt otherwise, so that nothing else ever reaches the screen.
std::optional<std::string> pdfFileNamed(std::string_view said);

// What the last row says once a report is a PDF in `folder`, in code page
// 437, at most 80 columns: "PDF écrit dans le dossier NAME" (a name too long
// keeps its end after "..."), "... dans le dossier courant" for the data folder.
std::string pdfWrittenNotice(const PdfFolder& folder);

// The same once the PDF's file name is known: "PDF écrit : NAME/FILE.pdf"
// ("PDF écrit : FILE.pdf" for the data folder), a path too long keeping its
// end after "..."; the folder alone, as above, without `fileName`.
std::string pdfWrittenNotice(const PdfFolder& folder, const std::optional<std::string>& fileName);

// Where a print to `folder` failed, for the error report (UTF-8): "dossier
// introuvable : NAME" when the folder is missing, else "dossier PDF NAME";
// the name shortened to its end so that the report's line keeps within 80
// columns. Never the command that makes the PDF, which tells the user nothing.
enum class PdfFolderFailure { Missing, Other };
std::string pdfFolderPlace(const PdfFolder& folder, PdfFolderFailure failure);

// `word` between single quotes for /bin/sh, its own single quotes as '\''.
std::string shellQuoted(std::string_view word);

}  // namespace console
