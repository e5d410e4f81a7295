/*
 * Ties each error code to its number and French message in one switch, which errorMessage,
 * errorNumber and the RunTimeError constructor all read through info(), so the three agree. In the
 * other direction, codeForSystemError folds errno values into those codes. No state is kept here:
 * the exception object carries the code and the place.
 */
#include "console/text/run_time_error.h"

#include <cerrno>

namespace console {

namespace {
// The message views a string literal, which lasts for the whole run, so errorMessage can return it
// without a copy.
struct ErrorInfo {
  int number;
  std::string_view message;
};

// The error numbers are fixed: the set-up utility's one-line report shows
// them, and a user who writes one down must find the same error next time.
ErrorInfo info(ErrorCode code) {
  switch (code) {
    case ErrorCode::FileNotFound:
      return {53, "Fichier non trouvé"};
    case ErrorCode::InputPastEnd:
      return {62, "Entrée hors des limites du fichier"};
    case ErrorCode::DiskFull:
      return {61, "Disque saturé"};
    case ErrorCode::AccessDenied:
      return {70, "Accès refusé"};
    case ErrorCode::PathNotFound:
      return {76, "Chemin d'accès introuvable"};
    case ErrorCode::TooManyFiles:
      return {67, "Trop de fichiers"};
    case ErrorCode::FileAccessError:
      return {75, "Erreur de chemin d'accès/d'accès au fichier"};
    case ErrorCode::BadFileMode:
      return {54, "Mode d'accès au fichier incorrect"};
    case ErrorCode::BadFileNumber:
      return {52, "Nom ou numéro de fichier incorrect"};
    case ErrorCode::DeviceUnavailable:
      return {68, "Périphérique non disponible"};
    case ErrorCode::DeviceTimeout:
      return {24, "Délai d'attente du périphérique écoulé"};
    case ErrorCode::OutOfPaper:
      return {27, "Attente papier"};
    case ErrorCode::DeviceIOError:
      return {57, "Erreur d'entrée/sortie sur périphérique"};
    case ErrorCode::SubscriptOutOfRange:
      return {9, "Indice en dehors des limites"};
    case ErrorCode::Overflow:
      return {6, "Dépassement de capacité"};
    case ErrorCode::DivisionByZero:
      return {11, "Division par zéro"};
    case ErrorCode::IllegalFunctionCall:
      return {5, "Appel de fonction interdit"};
    case ErrorCode::OutOfMemory:
      return {7, "Mémoire insuffisante"};
  }
  // Reached only by a value that is none of the cases above, since each of them returns.
  return {0, "Erreur inconnue"};
}
}  // namespace

std::string_view errorMessage(ErrorCode code) { return info(code).message; }
int errorNumber(ErrorCode code) { return info(code).number; }

// The base class is built before the members, so `p` is still whole when the text is put together
// and is moved from last. FileNotFound with place "X" gives "Fichier non trouvé (X)"; an empty
// place adds no brackets.
RunTimeError::RunTimeError(ErrorCode c, std::string p)
    : std::runtime_error(std::string(errorMessage(c)) + (p.empty() ? "" : " (" + p + ")")),
      code(c),
      place(std::move(p)) {}

ErrorCode codeForSystemError(int error) {
  // ENOENT becomes PathNotFound, so FileNotFound never comes from here. A used-up quota counts as
  // a full disk.
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ErrorCode::PathNotFound;
    case ENOSPC:
    case EDQUOT:
      return ErrorCode::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCode::AccessDenied;
    case EMFILE:
    case ENFILE:
      return ErrorCode::TooManyFiles;
    default:
      return ErrorCode::FileAccessError;
  }
}

}  // namespace console
