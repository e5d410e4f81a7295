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

// For a setting of the "pdf:" form, the shell command line that hands each
// report to tresovia_pdf for that folder; std::nullopt for any other setting.
std::optional<std::string> pdfFolderCommand(const std::filesystem::path& dataDirectory,
                                            std::string_view setting);

// `word` between single quotes for /bin/sh, its own single quotes as '\''.
std::string shellQuoted(std::string_view word);

}  // namespace console
