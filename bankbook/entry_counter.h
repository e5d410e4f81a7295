// The running number of bank-book entries and its capture-table row, saved in
// compteur.dat.
#pragma once

namespace tresovia {

struct EntryCounter {
  double number = 0;  // the last number given out, shown to the user
  double row = 0;     // the capture-table row of the last entry; never shown
};

}  // namespace tresovia
