// The names of the data files the programs share, in the current directory.
// The main program reads and writes them; the set-up utility creates them
// with their initial contents. One list, so the two cannot drift apart.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace datafiles {

inline constexpr const char* kColourScheme = "coul.dat";    // the scheme chosen, 1 to 8
inline constexpr const char* kLetterhead = "banq.dat";      // the company header
inline constexpr const char* kLoanClient = "empr1.dat";     // dossier: counter and client
inline constexpr const char* kLoanTerms = "empr2.dat";      // dossier: references, amount, rate
inline constexpr const char* kLoanDuration = "empr3.dat";   // dossier: instalments and dates
inline constexpr const char* kUnusedLoanFile = "empr.dat";  // created, read by nothing
inline constexpr const char* kAccountNames = "compte.dat";
inline constexpr const char* kEntryCounter = "compteur.dat";
inline constexpr const char* kClosedMonths = "ttg.dat";  // one totals line per closed month
inline constexpr const char* kYearTotals = "ttgan.dat";
// The entries reconciled with a bank statement, one line each: the entry's
// name and the statement's closing date. Absent means none reconciled.
inline constexpr const char* kReconciledEntries = "pointage.dat";

// The hidden intent record of a save of several files (console/save_unit.h).
inline constexpr const char* kIntentRecord = ".sauvegarde-en-cours";

// The entries of month m are in kMonthFiles[m - 1], its totals in
// kMonthTotalsFiles[m - 1]: the month without leading zero.
inline constexpr std::array<const char*, 12> kMonthFiles = {
    "cb1.dat", "cb2.dat", "cb3.dat", "cb4.dat",  "cb5.dat",  "cb6.dat",
    "cb7.dat", "cb8.dat", "cb9.dat", "cb10.dat", "cb11.dat", "cb12.dat"};
inline constexpr std::array<const char*, 12> kMonthTotalsFiles = {
    "tt1.dat", "tt2.dat", "tt3.dat", "tt4.dat",  "tt5.dat",  "tt6.dat",
    "tt7.dat", "tt8.dat", "tt9.dat", "tt10.dat", "tt11.dat", "tt12.dat"};

// The month file of `month`. Needs 1 <= month <= 12 (std::out_of_range otherwise).
inline std::string monthFileName(int month) {
  if (month < 1 || month > 12) throw std::out_of_range("month " + std::to_string(month));
  return kMonthFiles[static_cast<std::size_t>(month - 1)];
}

// The totals file of `month`. Needs 1 <= month <= 12 (std::out_of_range otherwise).
inline std::string monthTotalsFileName(int month) {
  if (month < 1 || month > 12) throw std::out_of_range("month " + std::to_string(month));
  return kMonthTotalsFiles[static_cast<std::size_t>(month - 1)];
}

// Every data file of a folder, each once: the files of their own, then the
// month files, then the months' totals. The one list that the programs'
// trust checks and the set-up's tests go through.
inline constexpr std::array<const char*, 35> kAllDataFiles = [] {
  std::array<const char*, 35> all = {
      kColourScheme, kLetterhead,   kLoanClient,   kLoanTerms,  kLoanDuration,     kUnusedLoanFile,
      kAccountNames, kEntryCounter, kClosedMonths, kYearTotals, kReconciledEntries};
  std::size_t next = 11;
  for (const auto& files : {kMonthFiles, kMonthTotalsFiles})
    for (const char* file : files) all[next++] = file;
  return all;
}();

// True when `name` is one of the data files above: the only files a save
// replaces, so the only ones whose temporaries the start-up removes and
// whose renames an intent record may ask for.
inline bool isDataFileName(std::string_view name) {
  for (const char* file : kAllDataFiles)
    if (name == file) return true;
  return false;
}

}  // namespace datafiles
