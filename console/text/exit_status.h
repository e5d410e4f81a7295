// The exit status of every TRESOVIA program, in one place so that no two
// meanings share a number by accident and a script can tell the outcomes
// apart. The statuses every program shares come first, then each program's
// own, one section per program (a new program adds its section here).
#pragma once

namespace console {

// --- Every program.
inline constexpr int kExitSuccess = 0;
// Standard output did not take the usage or the version (a full disk, a
// closed pipe).
inline constexpr int kExitHelpNotWritten = 1;
// A command-line argument the program does not know: refused, nothing done.
inline constexpr int kExitRefusedCommandLine = 2;
// Another TRESOVIA program holds the data folder: nothing changed.
inline constexpr int kExitFolderInUse = 3;
// The folder holds an interrupted save that could not be finished (or, for
// a program that only reads, that tresovia has still to finish).
inline constexpr int kExitUnfinishedSave = 4;
// The data folder cannot be locked (it cannot be opened, or its file system
// refuses locks) and the user did not waive the lock: nothing changed.
inline constexpr int kExitFolderNotLockable = 6;
// A failure the program has no report for (a fault of the program itself).
inline constexpr int kExitInternalError = 70;
// A signal that ends the run, acted on once the terminal is restored and the
// files closed: 128 plus its number, as a shell reports a signalled process.
constexpr int exitStatusForSignal(int signalNumber) { return 128 + signalNumber; }

// --- tresovia.
// The run ended with the break report, or with the error report of a failure
// at start-up (a failure inside a menu action is reported and the run goes on).
inline constexpr int kExitAfterReport = 1;
// Standard input or output is not a terminal the program can use.
inline constexpr int kExitNoTerminal = 2;

// --- tresovia_init.
// A data file could not be created or written (the report says which).
inline constexpr int kExitSetupFailed = 1;

// --- tresovia_export.
// A month file missing, unreadable or damaged: nothing exported.
inline constexpr int kExitBookUnreadable = 1;
// The output could not be written: standard output did not take the text
// (the usage and the version too), or the workbook or the temporary file
// of the text could not be written. tresovia_pdf: the PDF could not be
// written (standard output, the -o file or the --dossier folder).
inline constexpr int kExitOutputRefused = 5;

// --- tresovia_import.
// A statement refused (unreadable, a line that cannot be read, an unknown
// header, several years without --annee): nothing imported.
inline constexpr int kExitStatementRefused = 1;
// The books unreadable, or their save failed: nothing imported (or, after
// the save was decided, finished by the next start of tresovia).
inline constexpr int kExitBooksUnsaved = 5;

// --- tresovia_ecritures and tresovia_rapprochement.
// What was asked is refused: an unknown entry name, an entry already
// reversed or itself a reversal, an unreadable date; a statement that cannot
// be read, of several years, or of another account. Nothing changed.
inline constexpr int kExitWorkRefused = 1;
// The books cannot be read (a month file missing or damaged, the counter),
// or their save failed: nothing changed (or, after the save was decided,
// finished by the next start of tresovia).
inline constexpr int kExitWorkBooksUnsaved = 5;
// The report could not go to the printer (--imprimer): the books are as the
// run left them, the report shown on standard output.
inline constexpr int kExitWorkNotPrinted = 7;

// --- tresovia_pdf (and kExitOutputRefused above).
// The printer stream is unreadable, or holds nothing to print: no PDF written.
inline constexpr int kExitStreamUnreadable = 1;
// No installed monospace font has every character of code page 437.
inline constexpr int kExitNoFont = 6;

}  // namespace console
