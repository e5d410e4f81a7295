// The line printer: 80-column lines of code-page-437 bytes ended by CR LF,
// tab stops, print zones, centred lines and the title control lines.
//
// The bytes go to the destination the user chose with the setting
// TRESOVIA_PRINTER (the program reads it and hands it to its Console):
//   - unset or empty: the file imprimante.prn in the data directory;
//   - a path: that file or printer device (for instance /dev/usb/lp0); a
//     relative path counts from the data directory; the path is opened as it
//     is, never through a shell;
//   - "|" followed by a command: the command, run by /bin/sh -c, reads each
//     report on its standard input ("|lp -o raw"); its output is discarded;
//   - "pdf:" followed by a folder: each report a new dated PDF file there,
//     through the command of console/pdf_folder_printer.h, whose standard
//     output, the name of the file it wrote, is read back for the notice.
// A file or device is opened at the first output of the run and appended to
// until the program ends, so reports follow one another as on paper. A
// command is started at the first output of a report and handed the whole
// report when the report ends (endReport): its input is closed and its exit
// awaited.
//
// Every operation hands its bytes over before it returns. A failure throws
// RunTimeError (the destination as place); what was sent before stays sent:
//   - the destination cannot be opened or the command cannot be started:
//     DeviceUnavailable;
//   - the destination accepts nothing for the time limit: DeviceTimeout;
//   - a full device, a broken pipe, any other write failure, or a command
//     that ends with an error status: DeviceIOError.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer/pdf_folder_printer.h"
#include "console/printer/print_line.h"
#include "console/text/run_time_error.h"

namespace console {

class Screen;
class Terminal;

// Where the printed bytes go.
struct PrinterDestination {
  enum class Kind { File, Command };
  Kind kind = Kind::File;
  std::filesystem::path path;  // Kind::File: the file or device
  std::string command;         // Kind::Command: the shell command line
  // A "pdf:" setting: the folder its command writes in, checked before each
  // report, named in the failures' place and in the notice of each PDF made.
  std::optional<PdfFolder> pdfFolder{};
};

// The destination that the setting `setting` chooses (null or empty: the
// default file in `dataDirectory`; "|..." a command; "pdf:..." the command
// making a dated PDF in a folder; anything else a path, relative ones taken
// from `dataDirectory`).
PrinterDestination printerDestination(const std::filesystem::path& dataDirectory,
                                      const char* setting);

class Printer {
 public:
  static constexpr int kLineWidth = kPrintLineWidth;
  static constexpr std::string_view kDefaultFileName = "imprimante.prn";
  // How long one operation may wait for the destination to accept its bytes.
  static constexpr int kDefaultTimeoutMs = 5000;

  // A printer on the destination chosen by `setting` (see printerDestination).
  // Nothing is opened or started before the first output. `timeoutMs` bounds
  // each wait for the destination.
  explicit Printer(const std::filesystem::path& dataDirectory, const char* setting = nullptr,
                   int timeoutMs = kDefaultTimeoutMs);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  // Closes the destination; a command still running gets the end of its input
  // and is awaited for the time limit. Never throws.
  ~Printer();

  // Fit check (a text longer than the columns left starts a new line unless
  // the column is 1), then each byte: 32 and above moves the column and, after
  // the 80th, CR LF is sent and the column is 1; bytes below 32 do not move
  // it, except CR (column 1, and an LF is added unless one follows) and
  // backspace (one column back).
  void write(std::string_view text);

  // CR LF; the column becomes 1.
  void newLine();

  // Blanks up to column ((col - 1) mod 80) + 1 (col below 1 counts as 1),
  // after a line end when the column is already past it.
  void tab(int col);

  // tab(col), then write(text): a text at its column of the line.
  void writeAt(int col, std::string_view text);

  // Blanks up to the next 14-column zone (1, 15, 29, 43, 57), or a line end
  // when the line has no room for a whole zone after it.
  void nextZone();

  // `text` starting at column 41 - length / 2 (halves to even), then a line end.
  void writeCentredLine(std::string_view text);

  // The title control lines: byte 27, "~11" (on) or "~10" (off), a line end.
  void titleModeOn();
  void titleModeOff();

  // Ends a report: a command destination gets the end of its input and, as it
  // has taken the whole report, is awaited for as long as it runs (an error
  // status is DeviceIOError); a file or device is left open for the next
  // report. A report made a PDF in a "pdf:" folder says so on the last row,
  // naming the file the command said it wrote (the folder alone when it
  // said none), in the notice's colours, until the screen is next drawn over. Nothing when no
  // report is in progress. While a command is slow to end, the screen stays shown with a notice on
  // its last row (put back afterwards), keys typed are kept for later, Ctrl+C throws BreakRequested
  // and a signal that ends the run throws TerminationRequested.
  void endReport();

  // After a report cut short by a failure (the run goes on): a line left
  // open gets its end, as far as the destination takes it; then a command
  // gets the end of its input and is awaited briefly, its status no longer
  // counting, and a file or device is closed, to be opened again by the next
  // report, which starts at column 1. What was sent stays sent. Never throws.
  void abandonReport() noexcept;

  // The screen and terminal kept alive while a command is awaited; without
  // them the wait only sleeps and hears signals. Both must outlive the printer.
  void showWaitsOn(Screen& screen, Terminal& terminal) {
    screen_ = &screen;
    terminal_ = &terminal;
  }

  // The notice shown on the last row while a command that has the whole
  // report is awaited (UTF-8).
  static constexpr std::string_view kHandOverNotice =
      "Impression en cours de transmission, veuillez patienter...";

  // A "pdf:" report begins only when its folder is there: a missing one is
  // DeviceUnavailable, its place "dossier introuvable : NAME".

  // Where the next printable character lands, 1 to 80.
  int column() const { return column_; }
  const PrinterDestination& destination() const { return destination_; }

 private:
  void send(std::string_view bytes);
  void openDestination();
  void startCommand();
  // How a closed command's end is awaited: briefly (bounded by the time
  // limit), or, once it has taken the whole report, for as long as it runs.
  enum class CommandWait { Brief, WholeRun };
  // Closes the command's input and awaits its end as `wait` says; with
  // `mayThrow`, a failure or an error status throws.
  void finishCommand(bool mayThrow, CommandWait wait);
  // Waits for `pid` to end, keeping the screen alive and hearing keys and
  // signals; true with its `status`, false when waiting failed.
  bool awaitWholeRun(pid_t pid, int& status);
  // Keeps what a "pdf:" command has written on its standard output so far,
  // without waiting; at most a bounded piece a call, so that a command that
  // writes without end cannot hold the program here.
  void keepWhatTheCommandSays();
  // Keeps the last of it, then closes the pipe it comes through.
  void closeWhatTheCommandSays() noexcept;
  void writeControlLine(std::string_view sequence);
  void sendLine(const PrintLine& line);
  [[noreturn]] void fail(ErrorCode code) const;
  std::string place() const;

  PrinterDestination destination_;
  int timeoutMs_;
  Screen* screen_ = nullptr;
  Terminal* terminal_ = nullptr;
  int column_ = 1;
  int descriptor_ = -1;
  pid_t child_ = -1;
  int saidDescriptor_ = -1;  // a "pdf:" command's standard output, read without waiting
  std::string said_;         // its last bytes, at most kPdfSaidKept
};

}  // namespace console
