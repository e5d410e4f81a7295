// The workbook's last steps: a failure of the flush, the close or the rename
// of its temporary file is the export's failure, and leaves the file that
// was there before as it was, with nothing beside it; a kill at any of its
// calls leaves nothing once the next export has begun in that folder.
#include "bookexport/book_workbook.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "console/text/run_time_error.h"
#include "tests/support/command_run.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(BookWorkbookFinish, AFailureAfterTheLastByteLeavesTheEarlierFile) {
  struct Case {
    const char* what;
    console::FileCall call;
    int error;
    console::ErrorCode code;
  };
  const Case cases[] = {
      {"the flush", console::FileCall::FileFlush, ENOSPC, console::ErrorCode::DiskFull},
      {"the close after a good flush", console::FileCall::Close, EIO,
       console::ErrorCode::FileAccessError},
      {"the rename", console::FileCall::Rename, EACCES, console::ErrorCode::AccessDenied},
  };
  for (const Case& c : cases) {
    testing_support::TempDir books, elsewhere;
    for (int m = 1; m <= 12; ++m) books.write("cb" + std::to_string(m) + ".dat", "");
    books.write("cb2.dat", "\"1\",\"Loyer\",\"\",\"500\",\"D\",\"01/02\"\r\n");
    elsewhere.write("livre.xlsx", "ancien classeur");
    const std::filesystem::path target = elsewhere.path() / "livre.xlsx";
    try {
      bookexport::BookWorkbook workbook(target, books.path());
      workbook.writeBook(books.path());
      console::injectFileFailure(c.call, 1, c.error);
      workbook.finish();
      ADD_FAILURE() << c.what << ": the workbook took the file's place";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.what;
      EXPECT_EQ(e.place, target.string()) << c.what;
    }
    console::clearFileFailure();
    EXPECT_EQ(elsewhere.read("livre.xlsx"), "ancien classeur") << c.what;
    EXPECT_EQ(namesIn(elsewhere.path()), (std::set<std::string>{"livre.xlsx"})) << c.what;
  }
}

// Each sheet of a workbook in its order, read with nothing but the zip and
// XML readers of Python's own library: a line "NAME filter=REF" per sheet
// (REF its autofilter's range, or None), then a line per row, its cells'
// texts and numbers joined by "|".
constexpr const char* kSheetsScript = R"(
import sys, zipfile, xml.etree.ElementTree as ET
main = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
rel = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
book = zipfile.ZipFile(sys.argv[1])
targets = {r.get('Id'): r.get('Target') for r in
           ET.fromstring(book.read('xl/_rels/workbook.xml.rels'))}
for sheet in ET.fromstring(book.read('xl/workbook.xml')).iter(main + 'sheet'):
    tree = ET.fromstring(book.read('xl/' + targets[sheet.get(rel + 'id')]))
    found = tree.find(main + 'autoFilter')
    print(sheet.get('name'), 'filter=%s' % (found.get('ref') if found is not None else None))
    for row in tree.iter(main + 'row'):
        print('|'.join(''.join(c.itertext()) for c in row.iter(main + 'c')))
)";

// Past the entries a sheet holds, the entries go on in "Écritures 2", then
// "Écritures 3", each under the same headings and with its own autofilter;
// the totals sheets come after them, once.
TEST(BookWorkbookSheets, EntriesPastASheetsShareGoOnInTheNextSheet) {
  if (!testing_support::commandAvailable("python3"))
    GTEST_SKIP() << "python3 is not installed (scripts/install-deps installs it)";
  testing_support::TempDir books, elsewhere;
  for (int m = 1; m <= 12; ++m) books.write("cb" + std::to_string(m) + ".dat", "");
  books.write(
      "cb1.dat",
      "\"1\",\"A\",\"\",\"1\",\"D\",\"01/01\"\r\n\"1\",\"B\",\"\",\"2\",\"D\",\"02/01\"\r\n");
  books.write("cb2.dat", "\"1\",\"C\",\"\",\"3\",\"R\",\"01/02\"\r\n");
  books.write(
      "cb3.dat",
      "\"1\",\"D\",\"\",\"4\",\"R\",\"01/03\"\r\n\"1\",\"E\",\"\",\"5\",\"D\",\"02/03\"\r\n");
  const std::filesystem::path target = elsewhere.path() / "livre.xlsx";
  {
    bookexport::BookWorkbook workbook(target, books.path());
    workbook.writeBook(books.path(), 2);
    workbook.finish();
  }
  const testing_support::CommandRun read =
      testing_support::runCommand({"python3", "-c", kSheetsScript, target.string()});
  ASSERT_EQ(read.status, 0) << read.err;
  const std::string headings =
      "Mois|Compte|Nom du compte|Libellé|Chèque N°|Montant|Dép/Rec|Date|"
      "Montant signé\n";
  const std::string sheets = read.out.substr(0, read.out.find("Mois filter="));
  EXPECT_EQ(sheets, "Écritures filter=A1:I3\n" + headings +
                        "1|1||A||1|D|01/01|-1\n"
                        "1|1||B||2|D|02/01|-2\n"
                        "Écritures 2 filter=A1:I3\n" +
                        headings +
                        "2|1||C||3|R|01/02|3\n"
                        "3|1||D||4|R|01/03|4\n"
                        "Écritures 3 filter=A1:I2\n" +
                        headings + "3|1||E||5|D|02/03|-5\n");
  EXPECT_NE(read.out.find("\nComptes filter="), std::string::npos) << read.out;
}

// The look of each sheet, read with Python's own zip and XML readers: a line
// "NAME widths W..." with each column's width in characters (the file keeps
// w characters as w + 182/256: the library's margin of five pixels at seven
// pixels a character), then a line "NAME ROW LOOK..." per row, a cell's look
// being "b" or "-" for bold, then "t" for a rule above it, "b" for one
// below it, or "-" for none, then its alignment: "l", "c", "r" or "-"; then
// a line per chart: its texts (title, axis name) joined by "|", the number
// format of its values' axis and where its legend stands ("b": below).
constexpr const char* kLookScript = R"py(
import re, sys, zipfile, xml.etree.ElementTree as ET
main = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
rel = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
book = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(book.read('xl/styles.xml'))
fonts = list(styles.find(main + 'fonts'))
borders = list(styles.find(main + 'borders'))
xfs = list(styles.find(main + 'cellXfs'))
def look(s):
    xf = xfs[int(s)]
    bold = fonts[int(xf.get('fontId', 0))].find(main + 'b') is not None
    border = borders[int(xf.get('borderId', 0))]
    edges = ''.join(e[0] for e in ('top', 'bottom')
                    if border.find(main + e) is not None and border.find(main + e).get('style'))
    placed = xf.find(main + 'alignment')
    side = placed.get('horizontal', '-')[0] if placed is not None else '-'
    return ('b' if bold else '-') + (edges or '-') + side
targets = {r.get('Id'): r.get('Target') for r in
           ET.fromstring(book.read('xl/_rels/workbook.xml.rels'))}
for sheet in ET.fromstring(book.read('xl/workbook.xml')).iter(main + 'sheet'):
    name = sheet.get('name')
    tree = ET.fromstring(book.read('xl/' + targets[sheet.get(rel + 'id')]))
    print(name, 'widths', ' '.join('%g' % (float(c.get('width')) - 182 / 256)
                                   for c in tree.iter(main + 'col')))
    for row in tree.iter(main + 'row'):
        print(name, row.get('r'), ' '.join(look(c.get('s', 0)) for c in row.iter(main + 'c')))
for chart in sorted(n for n in book.namelist() if n.startswith('xl/charts/chart')):
    xml = book.read(chart).decode('utf-8')
    values = re.search(r'<c:valAx>.*?<c:numFmt formatCode="([^"]*)"', xml, re.S)
    legend = re.search(r'<c:legendPos val="([^"]*)"', xml)
    print(chart, '|'.join(re.findall(r'<a:t>([^<]*)</a:t>', xml)),
          values.group(1) if values else None, legend.group(1) if legend else None)
)py";

// The headings are bold above a rule, the year's totals bold below one, the
// other rows plain, every row of a column aligned alike (a month and a kind
// centred, a text at the left, an amount at the right); each column is as wide as its widest cell
// or heading (8 at least) and three more, 60 at most.
TEST(BookWorkbookLook, HeadingsAndTotalsStandOutAndColumnsFitTheirWidestCell) {
  if (!testing_support::commandAvailable("python3"))
    GTEST_SKIP() << "python3 is not installed (scripts/install-deps installs it)";
  testing_support::TempDir books, elsewhere;
  for (int m = 1; m <= 12; ++m) books.write("cb" + std::to_string(m) + ".dat", "");
  books.write("cb2.dat", "\"2\",\"" + std::string(70, 'L') +
                             "\",\"1234\",\"12345678.5\",\"D\",\"01/02/2027\"\r\n");
  const std::filesystem::path target = elsewhere.path() / "livre.xlsx";
  {
    bookexport::BookWorkbook workbook(target, books.path());
    workbook.writeBook(books.path());
    workbook.finish();
  }
  const testing_support::CommandRun read =
      testing_support::runCommand({"python3", "-c", kLookScript, target.string()});
  ASSERT_EQ(read.status, 0) << read.err;
  // The rows of `sheet`, its columns aligned as `sides` says.
  auto rows = [](const std::string& sheet, const std::string& sides, int totalRow) {
    std::string looks;
    for (int row = 1; row <= std::max(totalRow, 2); ++row) {
      const char* look = row == 1 ? "bb" : row == totalRow ? "bt" : "--";
      looks += sheet + " " + std::to_string(row);
      for (char side : sides) looks += std::string(" ") + look + side;
      looks += "\n";
    }
    return looks;
  };
  // Écritures: "Mois" and the month (4, so 8), "Compte" (6, so 8), "Nom du
  // compte" (13), the label (70, cut to 60 with its margin), "Chèque N°" (9),
  // 12,345,678.50 (13), "Dép/Rec" (7, so 8), the date (10), -12,345,678.50
  // (14). Mois and Comptes: the same figures in their columns, "Sans compte"
  // (11).
  EXPECT_EQ(read.out, "Écritures widths 11 11 16 60 12 16 11 13 17\n" +
                          rows("Écritures", "cllllrccr", 0) + "Mois widths 11 11 16 17\n" +
                          rows("Mois", "crrr", 14) + "Comptes widths 11 11 17 11 11 11 14\n" +
                          rows("Comptes", "crrrrrr", 14) +
                          "xl/charts/chart1.xml Recettes et dépenses par mois|Mois #,##0 b\n"
                          "xl/charts/chart2.xml Solde par mois|Mois #,##0 b\n");
}

// A kill at each call of the workbook's file (its creation, lock, mode,
// flush, close, rename, the folder's flush), at each of its occurrences:
// the target is the old file or the whole new workbook, and the next export
// into that folder leaves nothing else beside it.
TEST(BookWorkbookKill, AKillAtEachCallLeavesNothingOnceTheNextExportBegan) {
  const console::FileCall calls[] = {console::FileCall::Open,       console::FileCall::Lock,
                                     console::FileCall::Chmod,      console::FileCall::FileFlush,
                                     console::FileCall::Close,      console::FileCall::Rename,
                                     console::FileCall::FolderFlush};
  int kills = 0;
  for (console::FileCall call : calls) {
    for (int occurrence = 1;; ++occurrence) {
      testing_support::TempDir books, elsewhere;
      for (int m = 1; m <= 12; ++m) books.write("cb" + std::to_string(m) + ".dat", "");
      books.write("cb2.dat", "\"1\",\"Loyer\",\"\",\"500\",\"D\",\"01/02\"\r\n");
      elsewhere.write("livre.xlsx", "ancien classeur");
      const std::filesystem::path target = elsewhere.path() / "livre.xlsx";
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        console::injectFileFailure(call, occurrence, console::kKillAtCall);
        try {
          bookexport::BookWorkbook workbook(target, books.path());
          workbook.writeBook(books.path());
          workbook.finish();
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const std::string now = elsewhere.read("livre.xlsx");
      EXPECT_TRUE(now == "ancien classeur" || now.rfind("PK", 0) == 0)
          << static_cast<int>(call) << " #" << occurrence;
      { bookexport::BookWorkbook next(target, books.path()); }
      EXPECT_EQ(namesIn(elsewhere.path()), (std::set<std::string>{"livre.xlsx"}))
          << static_cast<int>(call) << " #" << occurrence;
      if (!WIFSIGNALED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << static_cast<int>(call);
        break;
      }
      ++kills;
    }
  }
  std::cout << "[ kills    ] " << kills << " kills of the workbook's calls\n";
  EXPECT_GE(kills, 7);
}

}  // namespace
