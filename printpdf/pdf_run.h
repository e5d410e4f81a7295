// One run of tresovia_pdf: its command line, then the printer stream read
// (the named file, else standard input) and its PDF written.
//
// The stream is read twice, the first time to count its pages (every page
// says "page N / M"), the second to draw them, one page at a time: a
// standard input that cannot be read again (a pipe) is first copied to an
// unnamed temporary file, so memory stays flat whatever the stream's length.
// Nothing is written before the stream has been read to its end and the font
// found, so a refusal writes no part of a document.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/text/exit_status.h"
#include "printpdf/pdf_destination.h"

namespace printpdf {

inline constexpr const char* kProgramName = "tresovia_pdf";

// The exit statuses are those of console/text/exit_status.h: besides 0 and 2
// (a refused command line), the stream unreadable or empty, the document
// not written, no font that will do (monospace_font.h).
using console::kExitNoFont;
using console::kExitOutputRefused;
using console::kExitStreamUnreadable;

struct PdfRequest {
  std::optional<std::string> input;  // the stream's file; standard input without it
  DestinationKind destination = DestinationKind::StandardOutput;
  std::string place;  // the -o file or the --dossier folder
};

struct PdfCommandLine {
  console::CommandLineRequest request;  // Run, ShowHelp, ShowVersion or Refuse
  PdfRequest pdf;                       // for Run
};

enum class PdfOptionKind { Help, Version, NamedFile, Folder };

// An option's value is the next argument.
using console::OptionTakes;
using PdfOption = console::OptionSpelling<PdfOptionKind>;

// Every option the reader takes: it knows no other, so the usage and the
// manual page can be checked against this one list.
inline constexpr PdfOption kPdfOptions[] = {
    {"-o", OptionTakes::Value, PdfOptionKind::NamedFile},
    {"--dossier", OptionTakes::Value, PdfOptionKind::Folder},
    {"--help", OptionTakes::Nothing, PdfOptionKind::Help},
    {"-h", OptionTakes::Nothing, PdfOptionKind::Help},
    {"--version", OptionTakes::Nothing, PdfOptionKind::Version},
};

// Reads "[FICHIER] [-o FICHIER | --dossier DOSSIER]", "--help", "-h",
// "--version": the options of kPdfOptions. A second stream, -o or --dossier
// without its name or given twice (or both), and any other option are
// refused in one French line.
PdfCommandLine readPdfCommandLine(int argc, const char* const argv[]);

// Reads the stream of `request` (from descriptor `in` without a file) and
// writes its PDF (on descriptor `out` for standard output). For a folder,
// once the document has taken its dated name, writes on `out` the file's
// path, the folder as given then "/" and the name
// ("impressions/tresovia-20270105-143000.pdf"), and a newline: the one line
// the program writes there, so the printer that started it can say which
// file the print became. Returns 0, or after one French line
// "tresovia_pdf : ..." on `err` one of the statuses above.
int runPdf(const PdfRequest& request, int in, int out, std::ostream& err);

}  // namespace printpdf
