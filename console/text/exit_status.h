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
// of the text could not be written.
inline constexpr int kExitOutputRefused = 5;

// --- tresovia_import.
// A statement refused (unreadable, a line that cannot be read, an unknown
// header, several years without --annee): nothing imported.
inline constexpr int kExitStatementRefused = 1;
// The books unreadable, or their save failed: nothing imported (or, after
// the save was decided, finished by the next start of tresovia).
inline constexpr int kExitBooksUnsaved = 5;

}  // namespace console
