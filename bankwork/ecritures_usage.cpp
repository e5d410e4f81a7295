/*
 * Holds the help text of tresovia_ecritures: the subcommands, their options and the exit statuses.
 */
#include "bankwork/ecritures_run.h"

namespace bankwork {

// The returned view points into a string literal, so it stays valid for the whole run and nobody
// has to free it. The text is kept in step by hand: a new option must be added here as well as to
// kEntriesOptions or kEntriesValueOptions, and the ranges 1 to 12 and 1 to 5 repeat the ones
// takeScope checks.
std::string_view entriesUsage() {
  // The lines are adjacent literals that the compiler joins into one. TRESOVIA_GUIDE_PAGE must
  // therefore be a macro that expands to a string literal; a variable in its place would not
  // compile.
  return "Usage : tresovia_ecritures liste [--mois M] [--compte N]\n"
         "        tresovia_ecritures cherche TEXTE | --montant X | --cheque N\n"
         "                           [--mois M] [--compte N]\n"
         "        tresovia_ecritures annule M:K [--date JJ/MM/AAAA] [--essai]\n"
         "Les écritures du livre de banque du dossier courant, chacune nommée M:K : son\n"
         "mois et sa ligne dans le fichier du mois (3:17, 17e ligne de cb3.dat).\n"
         "  liste          les écritures, avec leur nom, compte, libellé, chèque,\n"
         "                 montant signé (négatif pour une dépense) et date\n"
         "  cherche        celles dont le libellé contient TEXTE (majuscules et\n"
         "                 accents indifférents), d'un montant au centime près, ou\n"
         "                 d'un numéro de chèque\n"
         "  annule M:K     ajoute l'écriture qui annule M:K : même compte, chèque et\n"
         "                 montant, l'autre sens (D ou R), libellé « ANNUL M:K ... »,\n"
         "                 dans le mois de sa date ; la ligne M:K reste telle quelle\n"
         "  --mois M       le mois 1 à 12 seul ;  --compte N   le compte 1 à 5 seul\n"
         "  --date         la date de l'annulation (par défaut aujourd'hui)\n"
         "  --essai        montre l'annulation sans rien changer\n"
         "  --csv          en CSV (c'est la forme quand la sortie n'est pas un terminal)\n"
         "  --imprimer     imprime aussi le rapport (destination de TRESOVIA_PRINTER,\n"
         "                 pdf:DOSSIER pour un PDF)\n"
         "  --help, -h     cette aide ;  --version   la version\n"
         "Codes de retour : 0 fait ; 1 écriture inconnue, déjà annulée ou elle-même une\n"
         "annulation (rien n'est changé) ; 2 argument refusé ; 3 dossier utilisé par un\n"
         "autre programme ; 4 sauvegarde interrompue à achever (lancez tresovia) ;\n"
         "5 fichier du livre illisible ou sauvegarde impossible ; 7 impression\n"
         "impossible.\n"
         "Le manuel : man tresovia_ecritures\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace bankwork
