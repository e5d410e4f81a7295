// The help of tresovia_export: its two synopsis lines name the program and
// every option it takes, and each option heads a line of the list below.
#include <gtest/gtest.h>

#include <string>

#include "bookexport/export_run.h"
#include "bookexport/usage.h"

namespace {

TEST(ExportUsage, NamesTheProgramAndEachOptionItTakes) {
  const std::string usage(bookexport::usageText());
  EXPECT_EQ(usage.rfind("Usage : tresovia_export [--totaux] [--lf] [--csv-fr] [--brut]\n"
                        "        tresovia_export --xlsx FICHIER\n",
                        0),
            0u)
      << usage;
  for (std::string_view option : bookexport::kExportOptions)
    EXPECT_NE(usage.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  for (std::string_view option : bookexport::kExportValueOptions)
    EXPECT_NE(usage.find("\n  " + std::string(option) + " FICHIER "), std::string::npos) << option;
  EXPECT_NE(usage.find("\n  --help, -h "), std::string::npos);
  EXPECT_NE(usage.find(" --version "), std::string::npos);
  EXPECT_NE(usage.find("man tresovia_export\n"), std::string::npos);
}

}  // namespace
