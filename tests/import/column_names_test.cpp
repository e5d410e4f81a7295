// A statement's column names folded so that case, accents and punctuation
// do not matter, and the columns recognised from them.
#include "import/column_names.h"

#include <gtest/gtest.h>

#include <string>

#include "import/statement_reader.h"

namespace {

TEST(ColumnNames, FoldedToSmallLettersDigitsAndSingleBlanks) {
  struct Case {
    const char* name;  // UTF-8
    const char* folded;
  };
  const Case cases[] = {
      {"Date d'opération", "date d operation"},
      {"DATE D OPERATION", "date d operation"},
      {"  Montant (€)  ", "montant"},
      {"N° chèque", "n cheque"},
      {"Zone géographique", "zone geographique"},
      {"Référence Z-42", "reference z 42"},
      {"ÉTAT", "etat"},
      {"Crédit/Débit", "credit debit"},
      {"az AZ 09", "az az 09"},
      {"Libellé_2027", "libelle 2027"},
      {"@[`{/:", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bookimport::foldedName(c.name), c.folded) << c.name;
}

// A --colonnes name a letter away from a known one is no name at all: the
// list is refused, never read as the name it resembles.
TEST(ColumnNames, ANameOneLetterOffIsRefused) {
  for (const char* list :
       {"datez,libelle,montant", "date,libellez,montant", "date,libelle,zmontant"})
    EXPECT_TRUE(bookimport::columnsNamed(list).empty()) << list;
  EXPECT_EQ(bookimport::columnsNamed("date,libelle,montant").size(), 3u);
}

}  // namespace
