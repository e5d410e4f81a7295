// What `tresovia --help` says of typing an answer: a heading, then one rule
// a line, each indented by two blanks, so that the rules read as a list.
#include "shell/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of the help from the one that starts with `heading` up to the
// first line that is not indented by two blanks.
std::vector<std::string> sectionUnder(std::string_view text, std::string_view heading) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> section;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside) {
      inside = line.starts_with(heading);
    } else if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ') {
      section.push_back(line.substr(2));
    } else {
      break;
    }
  }
  return section;
}

TEST(TresoviaUsage, TheInputRulesAreAListUnderTheirHeading) {
  const std::vector<std::string> rules = sectionUnder(tresovia::usageText(), "Saisie : ");
  const std::vector<std::string> expected = {
      "un texte avec une virgule se tape entre guillemets : \"12, rue des Lilas\" ;",
      "le guillemet ne peut pas faire partie d'un texte ;",
      "un montant prend un point décimal : 12.50 (12,50 est refusé) ; les dates",
      "sont libres (01/05), sauf le départ d'un emprunt, un nombre (20270301) ;",
      "Échap efface la réponse en cours ; Ctrl+C arrête le programme ;",
      "un caractère absent de l'écran s'écrit à sa façon (Ê : E, € : EUR), ou est",
      "refusé d'un bip.",
  };
  EXPECT_EQ(rules, expected);
}

}  // namespace
