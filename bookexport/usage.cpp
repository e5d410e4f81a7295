/*
 * Holds the help text as a single constant string, built at compile time, with the address of the
 * guide spliced in from a macro.
 */
#include "bookexport/usage.h"

namespace bookexport {

// The view points into a string literal, which lives as long as the program, so a caller may keep
// it without copying.
std::string_view usageText() {
  // Adjacent literals are joined into one, so every row needs its own "\n", and
  // TRESOVIA_GUIDE_PAGE must itself expand to a string literal. The text already fills the 24
  // lines the header allows: a new row has to take the place of another. When checking the 80
  // columns, count characters and not bytes, since an accented letter such as "É" takes two bytes
  // in UTF-8.
  return "Usage : tresovia_export [--totaux] [--lf] [--csv-fr] [--brut]\n"
         "        tresovia_export --xlsx FICHIER\n"
         "Écrit le livre de banque du dossier courant (cb1.dat à cb12.dat) sur la sortie\n"
         "standard en CSV (UTF-8, virgules, RFC 4180), ou en classeur. Ne change aucun\n"
         "fichier du livre ; refuse un dossier utilisé par un autre programme TRESOVIA\n"
         "ou dont une sauvegarde interrompue reste à achever par tresovia.\n"
         "  --totaux       les totaux de chaque mois et de l'année au lieu des écritures\n"
         "  --lf           fin de ligne LF seule (par défaut CR LF)\n"
         "  --csv-fr       pour un tableur en français : points-virgules, virgule\n"
         "                 décimale, marque d'ordre UTF-8 (LibreOffice, Excel)\n"
         "  --brut         les champs tels que saisis, sans la garde des formules\n"
         "  --xlsx FICHIER classeur Écritures, Mois, Comptes (le meilleur choix)\n"
         "  --help, -h     cette aide ;  --version   la version\n"
         "Colonnes : Mois, Compte, Libellé, Chèque N°, Montant, Dép/Rec, Date (tels que\n"
         "saisis), Montant signé (négatif pour D). Totaux : Mois, Recettes, Dépenses,\n"
         "Solde. Nombres : point décimal (virgule avec --csv-fr), 15 chiffres au plus.\n"
         "Garde : un texte qui commence par = + - @, tabulation ou retour chariot est\n"
         "écrit \"'=...\" entre guillemets, pour qu'aucun tableur n'en fasse une formule.\n"
         "Codes de retour : 0 export écrit ; 1 fichier du livre absent, illisible ou\n"
         "abîmé (rien n'est écrit) ; 2 argument refusé ; 3 dossier utilisé par un autre\n"
         "programme ; 4 sauvegarde interrompue à achever (lancez tresovia) ; 5 écriture\n"
         "impossible (sortie standard, classeur ou fichier temporaire).\n"
         "TRESOVIA_SANS_VERROU=1 : sans verrou. Manuel : man tresovia_export\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace bookexport
