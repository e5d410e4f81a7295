#include "shell/usage.h"

namespace tresovia {

std::string_view usageText() {
  // 24 lines: the whole text and the shell's prompt after it fit on one
  // 80 x 25 screen. The manual page tells the rest.
  return "Usage : tresovia [--help | --version]\n"
         "TRESOVIA : emprunts, livre de banque, amortissements et états imprimés, en\n"
         "français, au clavier, sur un terminal d'au moins 80 colonnes et 25 lignes.\n"
         "\n"
         "Le programme travaille sur les fichiers de données du dossier courant\n"
         "(coul.dat, banq.dat, compte.dat, cb1.dat...), que tresovia_init y crée une\n"
         "fois : mkdir ~/compta && cd ~/compta && tresovia_init && tresovia\n"
         "\n"
         "Touches :\n"
         "  flèches ← →      parcourir la barre de menus, ou passer au menu voisin\n"
         "  flèches ↑ ↓      choisir dans un menu déroulant (↓ ouvre aussi le menu)\n"
         "  Entrée, Échap    ouvrir le menu ou lancer l'article ; fermer le menu\n"
         "  O ou N           répondre aux questions O/N\n"
         "  Ctrl+C           arrêter le programme (rapport « *Rupture* »)\n"
         "  Pour quitter : menu SORTIE, article SORTIE.\n"
         "\n"
         "Impression : la variable TRESOVIA_PRINTER dit où vont les états :\n"
         "  absente ou vide  le fichier imprimante.prn du dossier courant\n"
         "  un chemin        ce fichier ou ce périphérique (/dev/usb/lp0...)\n"
         "  |commande        cette commande, qui lit chaque état sur son entrée\n"
         "                   (TRESOVIA_PRINTER='|lp -o raw' tresovia)\n"
         "\n"
         "Options : -h, --help cette aide ; --version la version.\n"
         "Le manuel : man tresovia\n";
}

}  // namespace tresovia
