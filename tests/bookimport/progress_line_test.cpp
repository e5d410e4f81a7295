// The progress of a long import: nothing in the first second, then one line
// a second at most.
#include "bookimport/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressLine, NothingInTheFirstSecondThenOneLineASecondAtMost) {
  double now = 100.0;
  std::ostringstream err;
  bookimport::ProgressLine progress(err, [&] { return now; });
  // 2048 movements in the first second: nothing.
  for (int k = 0; k < 2048; ++k) progress.movement("r.ofx", "vérifiés");
  EXPECT_EQ(err.str(), "");
  now = 101.5;
  for (int k = 0; k < 1024; ++k) progress.movement("r.ofx", "vérifiés");
  EXPECT_EQ(err.str(), "tresovia_import : r.ofx : 3072 mouvements vérifiés…\n");
  // Half a second later: still that one line.
  now = 102.0;
  for (int k = 0; k < 1024; ++k) progress.movement("r.ofx", "vérifiés");
  EXPECT_EQ(err.str(), "tresovia_import : r.ofx : 3072 mouvements vérifiés…\n");
  // The next reading counts from 0 again.
  now = 102.6;
  progress.restart();
  for (int k = 0; k < 1024; ++k) progress.movement("r.ofx", "importés");
  EXPECT_EQ(err.str(),
            "tresovia_import : r.ofx : 3072 mouvements vérifiés…\n"
            "tresovia_import : r.ofx : 1024 mouvements importés…\n");
}

}  // namespace
