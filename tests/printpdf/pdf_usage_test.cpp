// The help of tresovia_pdf: its synopsis, each option heading a line of the
// list, and the two printer settings of TRESOVIA that run it, spelt as the
// printer reads them.
#include <gtest/gtest.h>

#include <string>

#include "console/printer/pdf_folder_printer.h"
#include "printpdf/usage.h"

namespace {

TEST(PdfUsage, NamesItsOptionsAndThePrinterSettingsThatRunIt) {
  const std::string usage(printpdf::usageText());
  EXPECT_EQ(usage.rfind("Usage : tresovia_pdf [FICHIER] [-o FICHIER.pdf | --dossier DOSSIER]\n", 0),
            0u)
      << usage;
  for (const char* option :
       {"\n  -o FICHIER.pdf ", "\n  --dossier DOSSIER ", "\n  --help, -h ", " --version "})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  const std::string folderSetting = "\nDepuis TRESOVIA : TRESOVIA_PRINTER='" +
                                    std::string(console::kPdfFolderPrefix) +
                                    "DOSSIER' (un PDF daté par impression),\n";
  EXPECT_NE(usage.find(folderSetting), std::string::npos) << usage;
  EXPECT_NE(usage.find("\nTRESOVIA_PRINTER='|tresovia_pdf | lp' (la file d'impression CUPS).\n"),
            std::string::npos)
      << usage;
  EXPECT_NE(usage.find("Le manuel : man tresovia_pdf\n"), std::string::npos);
}

}  // namespace
