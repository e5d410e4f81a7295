// The run-time errors' fixed numbers and French messages, and the errors the
// system's error numbers stand for: a user who writes down "Erreur 67" must
// find the same error, under the same words, next time.
#include "console/text/run_time_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace {

using console::ErrorCode;

struct NumberedError {
  ErrorCode code;
  int number;
  const char* message;
};

// The numbers and words are written out by hand, so a change in the program's own tables fails
// here instead of passing unseen. The numbering has gaps that must stay (7 is followed by 9, 11 by
// 24), and a new row needs a number that no other row has.
const NumberedError kErrors[] = {
    {ErrorCode::IllegalFunctionCall, 5, "Appel de fonction interdit"},
    {ErrorCode::Overflow, 6, "Dépassement de capacité"},
    {ErrorCode::OutOfMemory, 7, "Mémoire insuffisante"},
    {ErrorCode::SubscriptOutOfRange, 9, "Indice en dehors des limites"},
    {ErrorCode::DivisionByZero, 11, "Division par zéro"},
    {ErrorCode::DeviceTimeout, 24, "Délai d'attente du périphérique écoulé"},
    {ErrorCode::OutOfPaper, 27, "Attente papier"},
    {ErrorCode::BadFileNumber, 52, "Nom ou numéro de fichier incorrect"},
    {ErrorCode::FileNotFound, 53, "Fichier non trouvé"},
    {ErrorCode::BadFileMode, 54, "Mode d'accès au fichier incorrect"},
    {ErrorCode::DeviceIOError, 57, "Erreur d'entrée/sortie sur périphérique"},
    {ErrorCode::DiskFull, 61, "Disque saturé"},
    {ErrorCode::InputPastEnd, 62, "Entrée hors des limites du fichier"},
    {ErrorCode::TooManyFiles, 67, "Trop de fichiers"},
    {ErrorCode::DeviceUnavailable, 68, "Périphérique non disponible"},
    {ErrorCode::AccessDenied, 70, "Accès refusé"},
    {ErrorCode::FileAccessError, 75, "Erreur de chemin d'accès/d'accès au fichier"},
    {ErrorCode::PathNotFound, 76, "Chemin d'accès introuvable"},
};

TEST(RunTimeError, EachErrorHasItsNumberAndItsMessage) {
  std::set<int> numbers;
  for (const NumberedError& e : kErrors) {
    // A wrong number is reported with the message and a wrong message with the number, so the
    // failing row can be found either way.
    EXPECT_EQ(console::errorNumber(e.code), e.number) << e.message;
    EXPECT_EQ(console::errorMessage(e.code), e.message) << e.number;
    // Collects the numbers the program gives, not those of the table. A set drops duplicates, so
    // two of the 18 codes sharing a number would leave 17 here.
    numbers.insert(console::errorNumber(e.code));
  }
  EXPECT_EQ(numbers.size(), std::size(kErrors)) << "no two errors share a number";
}

TEST(RunTimeError, TheMessageCarriesThePlaceInBrackets) {
  EXPECT_STREQ(console::RunTimeError(ErrorCode::TooManyFiles, "cb5.dat").what(),
               "Trop de fichiers (cb5.dat)");
  // An empty place adds neither brackets nor a space after the message.
  EXPECT_STREQ(console::RunTimeError(ErrorCode::BadFileNumber, "").what(),
               "Nom ou numéro de fichier incorrect");
}

TEST(RunTimeError, SystemErrorsStandForTheseErrors) {
  struct Case {
    int error;
    ErrorCode code;
  };
  // Eleven system errors fall into five codes, and not always the one whose name looks closest:
  // ENOENT gives PathNotFound (76), not FileNotFound (53), and EBADF gives FileAccessError (75),
  // not BadFileNumber (52).
  const Case cases[] = {
      {ENOENT, ErrorCode::PathNotFound},   {ENOTDIR, ErrorCode::PathNotFound},
      {ENOSPC, ErrorCode::DiskFull},       {EDQUOT, ErrorCode::DiskFull},
      {EACCES, ErrorCode::AccessDenied},   {EPERM, ErrorCode::AccessDenied},
      {EROFS, ErrorCode::AccessDenied},    {EMFILE, ErrorCode::TooManyFiles},
      {ENFILE, ErrorCode::TooManyFiles},   {EIO, ErrorCode::FileAccessError},
      {EBADF, ErrorCode::FileAccessError},
  };
  // Several rows expect the same code, so the errno tells them apart in a failure.
  for (const Case& c : cases)
    EXPECT_EQ(console::codeForSystemError(c.error), c.code) << "errno " << c.error;
}

}  // namespace
