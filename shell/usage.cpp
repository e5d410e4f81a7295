/*
 * Supplies the help text as one string literal, joined by the compiler from adjacent pieces.
 * TRESOVIA_GUIDE_PAGE must therefore be a macro that expands to a string literal, not a variable.
 */
#include "shell/usage.h"

namespace tresovia {

// The view points at static storage, so it stays valid for the whole run and nothing is allocated.
// The text has 22 lines when the guide page fits on one, which leaves room for two more. When
// editing, count columns and not bytes: in UTF-8 an accented letter takes two bytes and an arrow
// three, so a line may well exceed 80 bytes and still fit. Each piece needs its own \n, or it runs
// into the next line.
std::string_view usageText() {
  // At most 24 lines: the whole text and the shell's prompt after it fit on one
  // 80 x 25 screen. The manual page tells the rest.
  return "Usage : tresovia [--help | --version]\n"
         "TRESOVIA : emprunts, livre de banque, amortissements et états imprimés, au\n"
         "clavier, sur un terminal d'au moins 80 colonnes et 25 lignes. Il travaille sur\n"
         "les fichiers de données du dossier courant, que tresovia_init y crée une fois :\n"
         "  mkdir ~/compta && cd ~/compta && tresovia_init && tresovia\n"
         "Menus : flèches ← → sur la barre, ↑ ↓ dans un menu, Entrée lance, Échap ferme.\n"
         "Pour quitter : menu SORTIE, article SORTIE. Ctrl+C arrête tout (« *Rupture* »).\n"
         "« A T T E N T E » : appuyez sur une touche pour continuer.\n"
         "Saisie : chaque réponse se termine par Entrée.\n"
         "  un texte avec une virgule se tape entre guillemets : \"12, rue des Lilas\" ;\n"
         "  le guillemet ne peut pas faire partie d'un texte ;\n"
         "  un montant prend un point décimal : 12.50 (12,50 est refusé) ; les dates\n"
         "  sont libres (01/05), sauf le départ d'un emprunt, un nombre (20270301) ;\n"
         "  Échap efface la réponse en cours ; Ctrl+C arrête le programme ;\n"
         "  un caractère absent de l'écran s'écrit à sa façon (Ê : E, € : EUR), ou est\n"
         "  refusé d'un bip.\n"
         "Impression : TRESOVIA_PRINTER dit où vont les états. Absente ou vide : le\n"
         "fichier imprimante.prn ; pdf:DOSSIER : un PDF daté par état dans DOSSIER ;\n"
         "un chemin : ce fichier ou ce périphérique ; |commande : la commande (|lp -o raw)\n"
         "ESCDELAY=ms : l'attente après Échap ; TRESOVIA_SANS_VERROU=1 : sans verrou.\n"
         "Options : -h, --help cette aide ; --version la version. Manuel : man tresovia\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace tresovia
