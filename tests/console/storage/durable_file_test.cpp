// The start's clean-up of a killed save's temporary files: each one goes; a
// removal the system refuses is told naming the first such file, once every
// other was tried, and one already gone is no failure.
#include "console/storage/durable_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>

#include "console/text/run_time_error.h"
#include "tests/console/storage/library_call_failure.h"
#include "tests/console/storage/record_file_fixture.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

TEST(DurableFile, ARefusedRemovalOfATemporaryIsToldNamingIt) {
  const std::string first = ".cb1.dat.aaaaaaaa.tmp";
  const std::string second = ".cb2.dat.bbbbbbbb.tmp";
  const struct {
    int refusal;
    std::optional<ErrorCode> told;
    std::set<std::string> left;
  } cases[] = {
      {EIO, codeForSystemError(EIO), {first, "cb1.dat"}},
      {EACCES, codeForSystemError(EACCES), {first, "cb1.dat"}},
      {ENOENT, std::nullopt, {first, "cb1.dat"}},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    dir.write("cb1.dat", "livre");
    dir.write(first, "nouveau 1");
    dir.write(second, "nouveau 2");
    failRemoval(first, c.refusal);
    const std::optional<RunTimeError> failure =
        failureOf([&] { removeStaleTemporaryFiles(dir.path()); });
    clearLibraryCallFailures();
    ASSERT_EQ(failure.has_value(), c.told.has_value()) << c.refusal;
    if (failure) {
      EXPECT_EQ(failure->code, *c.told) << c.refusal;
      EXPECT_EQ(failure->place, first) << c.refusal;
    }
    EXPECT_EQ(entriesOf(dir.path()), c.left) << c.refusal;
  }
}

}  // namespace
}  // namespace console
