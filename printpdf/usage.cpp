/*
 * Holds the help text of the program as one constant French string, in UTF-8.
 */
#include "printpdf/usage.h"

namespace printpdf {

// Neighbouring literals are joined at compile time into one string with static storage, so the
// view stays valid for the whole run. TRESOVIA_GUIDE_PAGE must therefore expand to a string
// literal itself. The options are typed in by hand and do not follow kPdfOptions: a new one needs
// its own text here, and the pieces below already end 23 of the 24 lines allowed.
std::string_view usageText() {
  return "Usage : tresovia_pdf [FICHIER] [-o FICHIER.pdf | --dossier DOSSIER]\n"
         "Met en pages un flux d'impression de TRESOVIA (page de code 437, lignes de\n"
         "80 colonnes) et en écrit un document PDF : A4, 64 lignes par page numérotées\n"
         "« page N / M » dans la marge, titres en gras, police à chasse fixe incluse.\n"
         "Lit FICHIER, sinon l'entrée standard.\n"
         "\n"
         "  -o FICHIER.pdf      écrit le PDF dans ce fichier (remplacé s'il existe ;\n"
         "                      -o - : la sortie standard)\n"
         "  --dossier DOSSIER   écrit un nouveau PDF daté dans ce dossier :\n"
         "                      tresovia-AAAAMMJJ-HHMMSS.pdf (-2, -3... si pris),\n"
         "                      sans jamais remplacer un fichier existant ; son\n"
         "                      chemin est écrit sur la sortie standard\n"
         "  --help, -h          cette aide ;  --version   la version\n"
         "Sans -o ni --dossier, le PDF va sur la sortie standard (tresovia_pdf | lp).\n"
         "\n"
         "Depuis TRESOVIA : TRESOVIA_PRINTER='pdf:DOSSIER' (un PDF daté par impression),\n"
         "TRESOVIA_PRINTER='|tresovia_pdf | lp' (la file d'impression CUPS).\n"
         "\n"
         "Codes de retour : 0 PDF écrit ; 1 flux illisible ou vide (rien n'est écrit) ;\n"
         "2 argument refusé ; 5 écriture du PDF impossible ; 6 aucune police à chasse\n"
         "fixe installée (paquet fonts-dejavu-core).\n"
         "Le manuel : man tresovia_pdf\n"
         "Le guide : " TRESOVIA_GUIDE_PAGE "\n";
}

}  // namespace printpdf
