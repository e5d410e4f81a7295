/*
 * Holds the help text of the program as one constant string, which main hands to the common
 * program start along with the option lists.
 */
#include "bankwork/rapprochement_run.h"

namespace bankwork {

// The view stays valid for the whole run because it points at a string literal. The text repeats
// by hand what other code decides: the options of kReconcileOptions and kReconcileValueOptions,
// the account range checked by readRequest, the order in which balanceOf chooses a balance, and
// the exit statuses. A change to one of these has to be made here too.
std::string_view reconcileUsage() {
  // Adjacent literals are joined into one, so each line carries its own \n and no comma may come
  // between them. TRESOVIA_GUIDE_PAGE must be a macro that expands to a string literal for the
  // last line to join, and the spaces around it keep it from being read as a literal suffix.
  return "Usage : tresovia_rapprochement --compte N[=NUMERO] [--solde-initial X]\n"
         "                              [--solde-final Y] [--pointer] [--csv]\n"
         "                              [--imprimer] FICHIER\n"
         "Rapproche le compte N (1 à 5) du livre de banque du dossier courant et le\n"
         "relevé de la banque FICHIER (CSV, OFX ou QIF, comme tresovia_import les lit),\n"
         "puis écrit l'état de rapprochement : les écritures pointées sur le relevé,\n"
         "celles du livre absentes du relevé (un chèque pas encore encaissé), les\n"
         "mouvements du relevé absents du livre (des frais pas encore saisis), les\n"
         "soldes et l'écart, nul quand tout est expliqué. Une écriture et un mouvement\n"
         "se rapprochent quand la date, le montant au centime, le sens et le libellé\n"
         "sont les mêmes, ou le numéro de chèque avec le montant et le sens.\n"
         "Les soldes sont ceux que donne le relevé (LEDGERBAL d'un OFX, lignes « Solde »\n"
         "d'un CSV) quand les options ne les donnent pas ; l'état dit d'où vient chacun.\n"
         "  --compte N=NUMERO  le compte NUMERO du relevé, quand il en tient plusieurs\n"
         "  --solde-initial X  le solde du relevé à son début (par défaut celui du\n"
         "                     relevé, sinon 0)\n"
         "  --solde-final Y    le solde du relevé à sa fin (par défaut celui du relevé,\n"
         "                     sinon calculé d'après ses mouvements)\n"
         "  --pointer          note les écritures pointées dans pointage.dat, à la date\n"
         "                     du relevé : le rapprochement suivant part de celles qui\n"
         "                     restent ouvertes\n"
         "  --csv              en CSV (c'est la forme quand la sortie n'est pas un\n"
         "                     terminal)\n"
         "  --imprimer         imprime aussi l'état (destination de TRESOVIA_PRINTER,\n"
         "                     pdf:DOSSIER pour un PDF)\n"
         "  --help, -h         cette aide ;  --version   la version\n"
         "Sans --pointer, aucun fichier n'est changé.\n"
         "Codes de retour : 0 fait ; 1 relevé illisible, de plusieurs années, d'un\n"
         "autre compte ou de plusieurs comptes sans NUMERO (rien n'est changé) ;\n"
         "2 argument refusé ; 3 dossier utilisé par un autre programme ; 4 sauvegarde\n"
         "interrompue à achever (lancez tresovia) ; 5 fichier du livre illisible ou\n"
         "sauvegarde impossible ; 7 impression impossible.\n"
         "Le manuel : man tresovia_rapprochement\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace bankwork
