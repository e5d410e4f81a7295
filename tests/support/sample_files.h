// The data files the tests share, written into a test's folder.
#pragma once

#include <string>

#include "tests/support/test_support.h"

namespace testing_support {

// The line compteur.dat holds for `number` and `row`: each number with its
// sign blank and trailing blank, the second one in the next 14-column zone.
inline std::string counterLine(int number, int row) {
  std::string line = " " + std::to_string(number) + " ";
  line += std::string(14 - line.size() % 14, ' ');
  return line + " " + std::to_string(row) + " \r\n";
}

// A folder ready to print from: the colour scheme, the letterhead of the
// Boulangerie Dupont (all eight lines filled), one closed month (month 1:
// 1500 in, 250.5 out, 1249.5 left) and the year's totals, the same three
// sums, so that every report has figures of its own to show.
inline void writeDataFiles(const TempDir& dir) {
  dir.write("coul.dat", " 6 \r\n");
  dir.write("banq.dat",
            "Boulangerie Dupont\r\n12 rue de la Paix\r\n75002\r\nParis\r\n0102030405\r\n"
            "0102030406\r\nRCS 123\r\nLe bon pain\r\n");
  dir.write("ttg.dat", " 1             1500          250.5         1249.5 \r\n");
  dir.write("ttgan.dat", " 1500          250.5         1249.5 \r\n");
}

}  // namespace testing_support
