/*
 * Holds the French help text, which main hands to console::answerWithoutRunning with the parsed
 * request, before any export starts.
 */
#include "export/usage.h"

namespace bookexport {

// The view points at a string literal, which lives as long as the program, so a caller may keep it
// and frees nothing.
std::string_view usageText() {
  // The pieces join into one literal, so a line ends only where \n stands. The wording repeats
  // facts held in code and has to follow them: the option names of kExportOptions, the CR LF
  // default of ExportChoice, the 15 digits of kSignificantDigits.
  return "Usage : tresovia_export [--totaux] [--lf]\n"
         "Écrit le livre de banque du dossier courant (cb1.dat à cb12.dat) sur la sortie\n"
         "standard en CSV pour un tableur : UTF-8, virgules, RFC 4180. Ne change aucun\n"
         "fichier ; refuse un dossier utilisé par un autre programme TRESOVIA ou dont\n"
         "une sauvegarde interrompue reste à achever par tresovia.\n"
         "\n"
         "  --totaux     les totaux de chaque mois et de l'année au lieu des écritures\n"
         "  --lf         fin de ligne LF seule (par défaut CR LF)\n"
         "  --help, -h   cette aide ;  --version   la version\n"
         "\n"
         "Écritures, mois par mois dans l'ordre de saisie : Mois, Compte, Libellé,\n"
         "Chèque N°, Montant, Dép/Rec, Date (tels que saisis), Montant signé (négatif\n"
         "pour une dépense D). Totaux, calculés sur les écritures comme le tableau\n"
         "mensuel : Mois (1 à 12, puis Année), Recettes, Dépenses, Solde.\n"
         "Nombres : point décimal, sans séparateur de milliers, signe - devant un\n"
         "nombre négatif, arrondis à 15 chiffres significatifs (ex. -1250.5) ;\n"
         "exposant (1E+15) seulement à partir de 10^15 ou sous 10^-5.\n"
         "\n"
         "Codes de retour : 0 export écrit ; 1 fichier du livre absent, illisible ou\n"
         "abîmé (rien n'est écrit) ; 2 argument refusé ; 3 dossier utilisé par un autre\n"
         "programme ; 4 sauvegarde interrompue à achever (lancez tresovia) ; 5 écriture\n"
         "impossible sur la sortie standard.\n"
         "Le manuel : man tresovia_export\n";
}

}  // namespace bookexport
