/*
 * Holds the help text as one literal joined at compile time, which lives as long as the program,
 * so the returned view stays valid.
 */
#include "setup/usage.h"

namespace setup {

// TRESOVIA_GUIDE_PAGE is joined to its neighbours by the compiler, so it must expand to a string
// literal. The text has 19 lines; count widths in characters, since an accented letter takes two
// bytes in UTF-8.
std::string_view usageText() {
  return "Usage : tresovia_init [--help | --version]\n"
         "\n"
         "Crée dans le dossier courant tous les fichiers de données de TRESOVIA avec\n"
         "leur contenu initial (coul.dat, banq.dat, compte.dat, cb1.dat à cb12.dat...),\n"
         "avant le premier lancement de tresovia dans ce dossier.\n"
         "\n"
         "Les fichiers de données déjà présents sont remplacés : ils sont d'abord\n"
         "copiés dans un dossier daté du dossier courant, sauvegarde-AAAAMMJJ-HHMMSS/,\n"
         "dont le programme donne le nom en finissant.\n"
         "\n"
         "Sur un terminal, la progression s'affiche à l'écran ; sinon (un script, un\n"
         "tube), elle s'écrit en lignes simples sur la sortie standard.\n"
         "\n"
         "Un dossier impossible à verrouiller est refusé (code de retour 6) ;\n"
         "TRESOVIA_SANS_VERROU=1 tresovia_init y travaille sans verrou.\n"
         "\n"
         "Options : -h, --help cette aide ; --version la version.\n"
         "Le manuel : man tresovia_init\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace setup
