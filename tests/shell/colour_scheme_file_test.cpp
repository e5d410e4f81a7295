// The colour scheme kept in coul.dat from one run to the next: each of the
// eight schemes read back as it was saved; any other value starts in
// scheme 6 and leaves the file as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/application_run.h"

namespace {

using testing_support::ApplicationRun;

TEST(ColourSchemeFile, EachOfTheEightSchemesIsReadBackAsSaved) {
  for (int scheme = 1; scheme <= 8; ++scheme) {
    // The number as the data files write it: a sign blank, the digit, a blank.
    const std::string file = " " + std::to_string(scheme) + " \r\n";
    ApplicationRun run;
    run.dir.write("coul.dat", file);
    run.app.loadCurrentScheme();
    EXPECT_EQ(run.app.currentScheme(), scheme) << "scheme " << scheme;
    std::filesystem::remove(run.dir.path() / "coul.dat");
    run.app.saveCurrentScheme();
    EXPECT_EQ(run.dir.read("coul.dat"), file) << "scheme " << scheme;
  }
}

TEST(ColourSchemeFile, AnyOtherValueStartsInSchemeSix) {
  for (const char* value : {" 0 \r\n", " 9 \r\n", " 2.5 \r\n", "-1 \r\n", " 10 \r\n"}) {
    ApplicationRun run;
    run.dir.write("coul.dat", value);
    run.app.loadCurrentScheme();
    EXPECT_EQ(run.app.currentScheme(), 6) << value;
    EXPECT_EQ(run.dir.read("coul.dat"), value);
  }
}

}  // namespace
