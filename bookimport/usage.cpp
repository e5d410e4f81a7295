/*
 * Holds the whole help text as one string literal, joined at compile time from adjacent pieces,
 * and hands it out as a view. Nothing is built or allocated at run time, so the text can be
 * printed at any moment, and TRESOVIA_GUIDE_PAGE has to be a string literal itself for the joining
 * to compile.
 */
#include "bookimport/usage.h"

namespace bookimport {

// The view points at a literal, which lives as long as the program, so a caller may keep it
// without copying.
std::string_view usageText() {
  // The text already fills the 24 lines its header allows, so a new line has to replace another.
  // Accented letters take two bytes but one column: count columns, not bytes. The last line spends
  // 11 columns before the guide's address, which leaves 69 for it.
  return "Usage : tresovia_import --compte N [--compte N=NUMERO] [--essai] [--annee AAAA]\n"
         "                       [--colonnes LISTE] [--dates jma|mja] FICHIER...\n"
         "Ajoute les mouvements des relevés bancaires (CSV, OFX, QIF, reconnus au\n"
         "contenu) au compte N du livre de banque du dossier courant : une écriture\n"
         "par mouvement, dans cb1.dat à cb12.dat selon le mois de sa date, le compteur\n"
         "avancé d'autant. Un mouvement déjà présent n'est pas ajouté une seconde fois.\n"
         "  --compte N        le compte, de 1 à 5\n"
         "  --compte N=NUMERO le compte N pour le compte NUMERO d'un relevé OFX\n"
         "  --essai           montre ce qui serait ajouté ou laissé, ne change rien\n"
         "  --annee AAAA      l'année importée quand les relevés en couvrent plusieurs\n"
         "  --colonnes LISTE  les colonnes d'un CSV dans leur ordre : date, libelle,\n"
         "                    montant (ou debit et credit), cheque, - pour en laisser une\n"
         "  --dates jma|mja   dates jour ou mois d'abord (d'un QIF, d'un CSV américain)\n"
         "  --help, -h        cette aide ;  --version   la version\n"
         "Relevé : dates JJ/MM/AAAA, JJ/MM/AA, J.M.AA, AAAA-MM-JJ ou M/J'AA ; montants au\n"
         "centime, point ou virgule décimale, signe avant ou après, milliers (-1 250,50).\n"
         "Écriture : compte N, libellé et chèque en page de code 437, montant sans\n"
         "signe (1250.50), D débit ou R crédit, date JJ/MM/AAAA. Tout ou rien : une\n"
         "ligne illisible, et rien n'est importé. TRESOVIA_SANS_VERROU=1 : sans verrou.\n"
         "Codes de retour : 0 import fait (ou essai montré) ; 1 relevé refusé ; 2\n"
         "argument refusé ; 3 dossier utilisé par un autre programme ; 4 sauvegarde\n"
         "interrompue à achever (lancez tresovia) ; 5 livre illisible ou non sauvé.\n"
         "Le manuel : man tresovia_import\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace bookimport
