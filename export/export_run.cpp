#include "export/export_run.h"

#include <optional>

#include "console/data_folder_start.h"
#include "console/durable_file.h"
#include "console/run_time_error.h"
#include "export/book_csv.h"
#include "export/book_months.h"

namespace bookexport {

ExportChoice choiceFromOptions(const std::vector<std::string>& options) {
  ExportChoice choice;
  for (const std::string& option : options) {
    if (option == "--totaux") choice.totals = true;
    if (option == "--lf") choice.lineEnd = LineEnd::Lf;
  }
  return choice;
}

std::string_view exportHelpText() {
  return "Usage : tresovia_export [--totaux] [--lf]\n"
         "Écrit le livre de banque du dossier courant sur la sortie standard, en texte\n"
         "CSV (UTF-8, champs séparés par des virgules, RFC 4180), pour un tableur.\n"
         "Ne modifie aucun fichier ; refuse un dossier utilisé par un autre programme\n"
         "TRESOVIA ou dont une sauvegarde interrompue reste à achever par tresovia.\n"
         "\n"
         "Options :\n"
         "  --totaux     les totaux de chaque mois et de l'année au lieu des écritures\n"
         "  --lf         fin de ligne LF seule (par défaut CR LF, comme le veut la RFC)\n"
         "  --help, -h   affiche cette aide\n"
         "  --version    affiche la version\n"
         "\n"
         "Colonnes des écritures (cb1.dat à cb12.dat, mois par mois, dans l'ordre de\n"
         "saisie) : Mois, Compte, Libellé, Chèque N°, Montant, Dép/Rec, Date (tels que\n"
         "saisis), Montant signé (négatif pour une dépense D).\n"
         "Colonnes des totaux (calculés sur les écritures, comme le tableau mensuel) :\n"
         "Mois (1 à 12, puis Année), Recettes, Dépenses, Solde.\n"
         "Nombres : point décimal, sans séparateur de milliers, signe - devant un\n"
         "nombre négatif, arrondis à 15 chiffres significatifs (ex. -1250.5) ;\n"
         "exposant (1E+15) seulement à partir de 10^15 ou sous 10^-5.\n"
         "\n"
         "Codes de retour : 0 export écrit ; 1 fichier du livre absent, illisible ou\n"
         "abîmé (rien n'est écrit) ; 2 argument refusé ; 3 dossier utilisé par un autre\n"
         "programme ; 4 sauvegarde interrompue à achever (lancez tresovia) ; 5 écriture\n"
         "impossible sur la sortie standard.\n";
}

int runExport(const std::filesystem::path& folder, const ExportChoice& choice, int out,
              std::ostream& err) {
  std::string csv;
  {
    int refusalStatus = 0;
    std::optional<console::DataFolderLock> lock =
        console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
    if (!lock) return refusalStatus;
    try {
      const BookMonths book = readBookMonths(folder);
      csv = choice.totals ? totalsCsv(book, choice.lineEnd) : entriesCsv(book, choice.lineEnd);
    } catch (const console::RunTimeError& e) {
      err << kProgramName << " : " << e.place << " : " << console::errorMessage(e.code)
          << " ; rien n'est exporté\n"
          << std::flush;
      return kExitBookUnreadable;
    }
    // The lock goes here, once everything is read: the text is in memory,
    // and a slow reader of it (a pager left open) must not keep the other
    // programs out of the folder.
  }
  if (int error = console::durable::writeAll(out, csv); error != 0) {
    err << kProgramName << " : écriture impossible sur la sortie standard : "
        << console::errorMessage(console::codeForSystemError(error)) << '\n'
        << std::flush;
    return kExitOutputRefused;
  }
  return 0;
}

}  // namespace bookexport
