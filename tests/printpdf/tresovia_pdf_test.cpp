// The real tresovia_pdf: its command line, its refusals and their statuses,
// the streams no report holds, standard input through a pipe, the dated
// files of a folder, and the block characters of several lines meeting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/pdf_inspection.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::runCommand;

std::string program() {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return (std::filesystem::path(build != nullptr ? build : ".") / "tresovia_pdf").string();
}

class TresoviaPdf : public testing::Test {
 protected:
  CommandRun pdf(std::vector<std::string> arguments,
                 const std::vector<testing_support::EnvironmentChange>& environment = {}) {
    arguments.insert(arguments.begin(), program());
    return runCommand(arguments, dir.path(), environment);
  }
  // Runs a shell line in the test's folder, tresovia_pdf as $P.
  CommandRun shell(const std::string& line) {
    return runCommand({"sh", "-c", line}, dir.path(), {{"P", program()}});
  }
  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
  testing_support::TempDir dir;
};

TEST_F(TresoviaPdf, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow) {
  const CommandRun help = pdf({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage : tresovia_pdf [FICHIER]", 0), 0u) << help.out;
  const CommandRun version = pdf({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tresovia_pdf 1.01\n");
  struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::vector<Refusal> refusals = {
      {{"--couleur"}, "tresovia_pdf : option inconnue « --couleur »"},
      {{"a.prn", "b.prn"}, "tresovia_pdf : un seul flux à la fois"},
      {{"-", "a.prn"}, "tresovia_pdf : un seul flux à la fois"},
      {{"a.prn", "-"}, "tresovia_pdf : un seul flux à la fois"},
      {{"-o"}, "tresovia_pdf : -o demande un nom"},
      {{"--dossier"}, "tresovia_pdf : --dossier demande un nom"},
      {{"-o", "a.pdf", "--dossier", "."}, "tresovia_pdf : un seul -o ou --dossier"},
  };
  for (const Refusal& r : refusals) {
    const CommandRun run = pdf(r.arguments);
    EXPECT_EQ(run.status, 2) << r.says;
    EXPECT_EQ(run.err, r.says + " (tresovia_pdf --help pour l'aide)\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(TresoviaPdf, RefusesAnEmptyStreamAndWritesNothing) {
  dir.write("vide.prn", "");
  dir.write("controles.prn", "\x1b~11\r\n\x1b~10\r\n");
  // Blank sheets only: form feeds, blank lines, blanks and tabs.
  dir.write("sauts.prn", std::string(1000, '\f'));
  dir.write("blancs.prn", "   \r\n\r\n\t \x1b~11 \x1b~10\f\n \f");
  for (const char* stream : {"vide.prn", "controles.prn", "sauts.prn", "blancs.prn"}) {
    const CommandRun run = pdf({stream, "-o", "sortie.pdf"});
    EXPECT_EQ(run.status, 1) << stream;
    EXPECT_EQ(run.err,
              "tresovia_pdf : le flux ne contient rien à imprimer ; aucun PDF n'est écrit\n");
    EXPECT_FALSE(dir.exists("sortie.pdf"));
  }
  const CommandRun fromInput = shell("$P < /dev/null");
  EXPECT_EQ(fromInput.status, 1);
  EXPECT_EQ(fromInput.out, "");
}

TEST_F(TresoviaPdf, SaysWhatKeepsItFromReadingOrWriting) {
  const CommandRun missing = pdf({"absent.prn"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tresovia_pdf : impossible de lire « absent.prn » : fichier absent\n");
  dir.write("a.prn", "texte\r\n");
  const CommandRun full = shell("$P a.prn > /dev/full");
  EXPECT_EQ(full.status, 5);
  EXPECT_NE(full.err.find("impossible d'écrire le PDF sur « la sortie standard »"),
            std::string::npos)
      << full.err;
  const CommandRun noFolder = pdf({"a.prn", "-o", "absent/a.pdf"});
  EXPECT_EQ(noFolder.status, 5);
  EXPECT_EQ(noFolder.err, "tresovia_pdf : impossible de créer le PDF dans « absent/a.pdf »\n");
}

// -o never replaces what is no regular file, nor a data file of the books
// (the folder a print runs in is the data folder): each is refused with
// status 5 and left as it was, its kind, identity and time unchanged.
TEST_F(TresoviaPdf, AnOutputThatIsNoRegularFileOrADataFileIsRefusedAndLeftAsItWas) {
  dir.write("a.prn", "texte\r\n");
  dir.write("cb3.dat", "\"1\",\"Loyer\",\"\",\"500\",\"D\",\"01/03\"\r\n");
  // Copies of the system's devices for root, so a fault could never replace
  // the system's own.
  const testing_support::TempDir devices;
  const std::string full = testing_support::deviceForTest(devices, "full").string();
  const std::string null = testing_support::deviceForTest(devices, "null").string();
  std::filesystem::create_symlink(full, at("plein.pdf"));
  std::filesystem::create_symlink(null, at("nul.pdf"));
  std::filesystem::create_hard_link(at("cb3.dat"), at("copie.pdf"));
  ASSERT_EQ(::mkfifo(at("tube.pdf").c_str(), 0600), 0);
  struct Case {
    std::string target;
    std::string followed;  // what is checked behind it
    std::string reason;
  };
  const Case cases[] = {
      {"plein.pdf", full, "c'est un périphérique, non remplacé"},
      {"nul.pdf", null, "c'est un périphérique, non remplacé"},
      {"tube.pdf", "tube.pdf", "c'est un tube nommé, non remplacé"},
      {"cb3.dat", "cb3.dat", "c'est un fichier des données de la comptabilité, non remplacé"},
      {"copie.pdf", "cb3.dat", "c'est un fichier des données de la comptabilité, non remplacé"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path followed =
        c.followed[0] == '/' ? std::filesystem::path(c.followed) : at(c.followed);
    struct stat before {};
    ASSERT_EQ(::lstat(followed.c_str(), &before), 0);
    const std::string bytes = S_ISREG(before.st_mode) ? dir.read(c.followed) : "";
    const CommandRun run = pdf({"a.prn", "-o", c.target});
    EXPECT_EQ(run.status, 5) << c.target;
    EXPECT_EQ(run.err, std::string("tresovia_pdf : impossible de créer le PDF dans « ") + c.target +
                           " » : " + c.reason + "\n");
    struct stat after {};
    ASSERT_EQ(::lstat(followed.c_str(), &after), 0) << c.target;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.target;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.target;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << c.target;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.target;
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(dir.read(c.followed), bytes) << c.target;
    }
  }
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"a.prn", "cb3.dat", "copie.pdf", "nul.pdf", "plein.pdf",
                                          "tube.pdf"}));
}

// "-o -" is standard output; a name as long as a folder entry may be is
// written under that very name.
TEST_F(TresoviaPdf, DashIsStandardOutputAndALongNameIsWritten) {
  dir.write("a.prn", "texte\r\n");
  const CommandRun dash = pdf({"a.prn", "-o", "-"});
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out.rfind("%PDF-", 0), 0u);
  EXPECT_FALSE(dir.exists("-"));
  for (std::size_t length : {241u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'r') + ".pdf";
    const CommandRun run = pdf({"a.prn", "-o", name});
    EXPECT_EQ(run.status, 0) << length << run.err;
    EXPECT_EQ(dir.read(name).rfind("%PDF-", 0), 0u) << length;
    std::filesystem::remove(at(name));
  }
}

// Standard output that takes no byte and reports no error (write() giving 0)
// is a failure to write, said at once, never a wait for it to take them.
TEST_F(TresoviaPdf, AnOutputThatTakesNothingIsAFailureToWrite) {
  dir.write("a.prn", "texte\r\n");
  testing_support::CommandSetting setting;
  setting.workDir = dir.path();
  setting.standardOutput = at("sortie.pdf");
  setting.timeLimit = std::chrono::seconds(20);
  setting.environment = {{"LD_PRELOAD", std::string(ZERO_WRITE_SHIM_PATH)},
                         {"ZERO_WRITE_FD", std::string("1")},
                         {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}};
  const CommandRun run = testing_support::runCommand({program(), "a.prn"}, setting);
  EXPECT_FALSE(run.timedOut) << "the program kept trying to write";
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(
      run.err,
      "tresovia_pdf : impossible d'\u00e9crire le PDF sur \u00ab la sortie standard \u00bb\n");
  EXPECT_EQ(dir.read("sortie.pdf"), "");
}

// The stream is read twice, once to count its pages and once to draw them:
// a stream that cannot be gone back to for the second reading is a reading
// error, and no document is left, rather than a PDF of nothing called a
// success.
TEST_F(TresoviaPdf, AStreamThatCannotBeReadAgainIsAReadingError) {
  dir.write("a.prn", "texte\r\n\fpage deux\r\n");
  const CommandRun run =
      runCommand({"sh", "-c", "exec \"$P\" -o a.pdf < a.prn"}, dir.path(),
                 {{"P", std::filesystem::absolute(program()).string()},
                  {"LD_PRELOAD", std::string(REREAD_REFUSAL_SHIM_PATH)},
                  {"REREAD_REFUSED_FD", std::string("0")},
                  {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "tresovia_pdf : erreur de lecture du flux\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.pdf"));
}

// The document is dated by the local time of its making, its offset from
// UTC in hours and minutes: here a zone 1 h 30 east of UTC.
TEST_F(TresoviaPdf, TheCreationDateIsTheLocalTimeWithItsOffset) {
  dir.write("a.prn", "texte\r\n");
  const std::time_t before = std::time(nullptr);
  const CommandRun run = pdf({"a.prn", "-o", "a.pdf"}, {{"TZ", std::string("<+0130>-1:30")}});
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = dir.read("a.pdf");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(bytes, found,
                                std::regex(R"(/CreationDate \(D?:?(\d{14})([+-]\d\d)'(\d\d))")))
      << "no creation date of the form YYYYMMDDhhmmss+hh'mm";
  EXPECT_EQ(found[2].str(), "+01");
  EXPECT_EQ(found[3].str(), "30");
  // The stamp read as a UTC time, less the offset, is the moment of the run.
  const std::string stamp = found[1].str();
  std::tm when{};
  when.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
  when.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
  when.tm_mday = std::stoi(stamp.substr(6, 2));
  when.tm_hour = std::stoi(stamp.substr(8, 2));
  when.tm_min = std::stoi(stamp.substr(10, 2));
  when.tm_sec = std::stoi(stamp.substr(12, 2));
  const std::time_t made = ::timegm(&when) - (60 * 60 + 30 * 60);
  EXPECT_GE(made, before - 1) << stamp;
  EXPECT_LE(made, after + 1) << stamp;
}

TEST_F(TresoviaPdf, WithoutAFontItSaysWhichPackageToInstall) {
  dir.write("a.prn", "texte\r\n");
  dir.write("fonts.conf",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig><cachedir>" +
                (dir.path() / "cache").string() + "</cachedir></fontconfig>\n");
  const CommandRun run =
      pdf({"a.prn", "-o", "a.pdf"}, {{"FONTCONFIG_FILE", (dir.path() / "fonts.conf").string()}});
  EXPECT_EQ(run.status, 6);
  EXPECT_EQ(run.err,
            "tresovia_pdf : aucune police à chasse fixe couvrant la page de code 437 n'est "
            "installée (paquet fonts-dejavu-core)\n");
  EXPECT_FALSE(dir.exists("a.pdf"));
}

// Only a font that says it is monospaced is taken: the fixture's one font,
// DejaVu Sans Mono, has its spacing set when it is scanned; as a
// proportional or a dual-width font it is refused like no font at all.
TEST_F(TresoviaPdf, OnlyAFontMarkedMonospacedIsTaken) {
  const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::filesystem::create_directory(at("polices"));
  std::filesystem::create_symlink(font, at("polices") / font.filename());
  dir.write("a.prn", "texte\r\n");
  struct Case {
    const char* spacing;  // fontconfig's: 0 proportional, 90 dual, 100 mono
    int status;
  };
  for (const Case c : {Case{"0", 6}, Case{"90", 6}, Case{"100", 0}}) {
    SCOPED_TRACE(std::string("spacing ") + c.spacing);
    dir.write("fonts.conf",
              std::string("<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>") +
                  at("polices").string() + "</dir><cachedir>" +
                  at(std::string("cache") + c.spacing).string() +
                  "</cachedir><match target=\"scan\"><edit name=\"spacing\" "
                  "mode=\"assign\"><int>" +
                  c.spacing + "</int></edit></match></fontconfig>\n");
    std::filesystem::remove(at("a.pdf"));
    const CommandRun run =
        pdf({"a.prn", "-o", "a.pdf"}, {{"FONTCONFIG_FILE", at("fonts.conf").string()}});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(dir.exists("a.pdf"), c.status == 0);
    if (c.status != 0) {
      EXPECT_EQ(run.err,
                "tresovia_pdf : aucune police à chasse fixe couvrant la page de code 437 n'est "
                "installée (paquet fonts-dejavu-core)\n");
    }
  }
}

class TresoviaPdfRead : public TresoviaPdf {
 protected:
  void SetUp() override {
    if (!testing_support::popplerAvailable()) GTEST_SKIP() << "poppler-utils is not installed";
  }
  // The non-blank text lines of every page, trimmed of blanks at both ends.
  std::vector<std::string> words(const std::string& pdfName) {
    std::vector<std::string> lines;
    for (const auto& page : testing_support::pdfPageLines(at(pdfName), 6.2))
      for (const std::string& line : page) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
      }
    return lines;
  }
};

TEST_F(TresoviaPdfRead, StreamsNoReportHoldsStillMakeADocument) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  std::string longLine;
  for (int i = 0; i < 10'000; ++i) longLine += static_cast<char>('a' + i % 26);
  struct Stream {
    const char* name;
    std::string bytes;
    int pages;
  };
  const std::vector<Stream> streams = {
      {"nul", std::string("a\0b\0\0c\r\n", 8), 1},
      {"every-byte", everyByte + everyByte, 3},  // each copy holds a form feed
      {"esc-at-end", "fin\r\n\x1b", 1},
      {"long-line", longLine + "\r\n", 2},
      {"form-feeds", "un\fdeux\f\ftrois", 4},
  };
  for (const Stream& s : streams) {
    dir.write(std::string(s.name) + ".prn", s.bytes);
    const CommandRun run = pdf({std::string(s.name) + ".prn", "-o", std::string(s.name) + ".pdf"});
    ASSERT_EQ(run.status, 0) << s.name << ": " << run.err;
    EXPECT_EQ(testing_support::pdfInfo(at(std::string(s.name) + ".pdf"), "Pages"),
              std::to_string(s.pages))
        << s.name;
  }
  const std::vector<std::string> nul = words("nul.pdf");
  ASSERT_GE(nul.size(), 1u);
  EXPECT_EQ(nul[0], "abc");
  const std::vector<std::string> wrapped = words("long-line.pdf");
  ASSERT_EQ(wrapped.size(), 125u + 2u);  // the lines and the two page numbers
  EXPECT_EQ(wrapped[0], longLine.substr(0, 80));
  EXPECT_EQ(wrapped[64], "page 1 / 2");
  EXPECT_EQ(wrapped[65], longLine.substr(64 * 80, 80));
  EXPECT_EQ(words("esc-at-end.pdf")[0], "fin");
  EXPECT_EQ(words("form-feeds.pdf"),
            (std::vector<std::string>{"un", "page 1 / 4", "deux", "page 2 / 4", "page 3 / 4",
                                      "trois", "page 4 / 4"}));
}

TEST_F(TresoviaPdfRead, StandardInputThroughAPipeGivesTheSameDocument) {
  std::string stream;
  for (int i = 0; i < 150; ++i) stream += "ligne " + std::to_string(i) + "\r\n";
  dir.write("a.prn", stream);
  ASSERT_EQ(pdf({"a.prn", "-o", "fichier.pdf"}).status, 0);
  const CommandRun piped = shell("cat a.prn | $P > tube.pdf");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(testing_support::pdfInfo(at("tube.pdf"), "Pages"), "3");
  EXPECT_EQ(words("tube.pdf"), words("fichier.pdf"));
  EXPECT_EQ(testing_support::pdfInfo(at("tube.pdf"), "Title"), "TRESOVIA : état imprimé");
}

TEST_F(TresoviaPdfRead, EachRunInAFolderIsANewDatedFileAndNoneIsOverwritten) {
  std::filesystem::create_directory(at("impressions"));
  dir.write("a.prn", "premier\r\n");
  // Names for the next seconds are taken already: they must stay as they are.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> planted;
  for (int s = 0; s < 20; ++s) {
    std::tm local{};
    const std::time_t when = now + s;
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "impressions/tresovia-%Y%m%d-%H%M%S.pdf", &local);
    dir.write(name, "ancien");
    planted.emplace_back(name);
  }
  // Each run says on its standard output, in one line, the file it wrote.
  std::set<std::string> said;
  const std::regex saidLine(R"(impressions/(tresovia-\d{8}-\d{6}-\d+\.pdf)\n)");
  for (int run = 0; run < 3; ++run) {
    const CommandRun made = pdf({"a.prn", "--dossier", "impressions"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::smatch name;
    ASSERT_TRUE(std::regex_match(made.out, name, saidLine)) << made.out;
    said.insert(name[1].str());
  }
  EXPECT_EQ(said.size(), 3u) << "each run names its own file";
  for (const std::string& name : said) EXPECT_EQ(words("impressions/" + name)[0], "premier");
  for (const std::string& name : planted) EXPECT_EQ(dir.read(name), "ancien") << name;
  const std::regex dated(R"(tresovia-\d{8}-\d{6}(-\d+)?\.pdf)");
  int made = 0;
  for (const auto& entry : std::filesystem::directory_iterator(at("impressions"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::regex_match(name, dated)) << name;
    if (dir.read("impressions/" + name) == "ancien") continue;
    ++made;
    // The plain names were all taken: each new one has its number.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(tresovia-\d{8}-\d{6}-\d+\.pdf)"))) << name;
    EXPECT_EQ(words("impressions/" + name)[0], "premier");
  }
  EXPECT_EQ(made, 3) << "three new files, and no temporary file left";
}

// Only a folder's run names its file: -o writes nothing on standard output.
// A name that cannot be told leaves the document in place, and says so.
TEST_F(TresoviaPdfRead, TheFileWrittenIsToldOnlyForAFolderAndItsLossKeepsThePdf) {
  std::filesystem::create_directory(at("impressions"));
  dir.write("a.prn", "premier\r\n");
  const CommandRun named = pdf({"a.prn", "-o", "a.pdf"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "");
  const CommandRun full = shell("$P a.prn --dossier impressions > /dev/full");
  EXPECT_EQ(full.status, 0) << full.err;
  const std::regex told(
      "tresovia_pdf : le PDF est écrit, mais son nom n'a pu être dit sur la sortie standard : "
      R"(impressions/(tresovia-\d{8}-\d{6}(-\d+)?\.pdf)\n)");
  std::smatch name;
  ASSERT_TRUE(std::regex_match(full.err, name, told)) << full.err;
  EXPECT_EQ(words("impressions/" + name[1].str())[0], "premier");
}

// Bands of several lines: three lines of ▓ are one grey area, and a line of
// ▄ over a line of ▀ one black bar, with no lighter row where lines meet.
TEST_F(TresoviaPdfRead, BlockCharactersOfNextLinesMeetWithoutASeam) {
  const std::string dark(80, '\xB2');
  dir.write("a.prn", dark + "\r\n" + dark + "\r\n" + dark + "\r\n" + std::string(80, '\xDC') +
                         "\r\n" + std::string(80, '\xDF') + "\r\n");
  ASSERT_EQ(pdf({"a.prn", "-o", "a.pdf"}).status, 0);
  const auto found = testing_support::pdfWords(at("a.pdf"));
  ASSERT_GE(found.size(), 5u);
  const int dpi = 300;
  const double scale = dpi / 72.0;
  const auto image = testing_support::pdfPageImage(at("a.pdf"), 1, dpi);
  const int x0 = static_cast<int>(std::ceil(found[0].xMin * scale)) + 1;
  const int x1 = static_cast<int>(std::floor(found[0].xMax * scale)) - 1;
  auto rowRange = [&](double from, double to, int lowest, int highest, const char* what) {
    for (int y = static_cast<int>(std::ceil(from * scale)) + 1;
         y <= static_cast<int>(std::floor(to * scale)) - 1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int v = image.at(x, y);
        ASSERT_TRUE(v >= lowest && v <= highest) << what << " at " << x << "," << y << ": " << v;
      }
  };
  rowRange(found[0].yMin, found[2].yMax, 58, 70, "the three lines of ▓");
  const double meeting = found[4].yMin;  // where the ▄ line ends and the ▀ line starts
  rowRange(meeting - 6, meeting + 6, 0, 12, "▄ over ▀");
}

// The page number is black whatever ink the page's last blocks were filled
// with: a light ▒ band, then a ▓ band, and no text after them.
TEST_F(TresoviaPdfRead, ThePageNumberIsBlackAfterGreyBlocks) {
  dir.write("a.prn",
            "texte\r\n" + std::string(80, '\xB1') + "\r\n" + std::string(80, '\xB2') + "\r\n");
  ASSERT_EQ(pdf({"a.prn", "-o", "a.pdf"}).status, 0);
  const int dpi = 300;
  const double scale = dpi / 72.0;
  const auto image = testing_support::pdfPageImage(at("a.pdf"), 1, dpi);
  // The darkest dot inside a word's box: 0 is black.
  auto darkest = [&](const testing_support::PdfWord& word) {
    int least = 255;
    for (int y = static_cast<int>(word.yMin * scale); y <= static_cast<int>(word.yMax * scale); ++y)
      for (int x = static_cast<int>(word.xMin * scale); x <= static_cast<int>(word.xMax * scale);
           ++x)
        least = std::min(least, image.at(x, y));
    return least;
  };
  int numberWords = 0;
  for (const testing_support::PdfWord& word : testing_support::pdfWords(at("a.pdf"))) {
    if (word.text == "texte") {
      EXPECT_LE(darkest(word), 20) << "the text";
    }
    if (word.text != "page" && word.text != "1" && word.text != "/") continue;
    ++numberWords;
    EXPECT_LE(darkest(word), 20) << "the page number's \"" << word.text << "\"";
  }
  EXPECT_EQ(numberWords, 4) << "page 1 / 1";
}

// A character the font has no glyph for is drawn on its own in its column
// (as the font's stand-in), alone or in a run, and the characters after it
// keep their columns. The fixture's only font is Noto Mono, which has no
// box drawing, its character set stretched over them so that it is taken.
TEST_F(TresoviaPdfRead, ACharacterTheFontLacksIsDrawnInItsColumn) {
  const std::filesystem::path font = "/usr/share/fonts/truetype/noto/NotoMono-Regular.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-noto-mono is not installed";
  std::filesystem::create_directory(at("polices"));
  std::filesystem::create_symlink(font, at("polices") / font.filename());
  dir.write("fonts.conf",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
            "<dir>" +
                at("polices").string() + "</dir><cachedir>" + at("cache").string() +
                "</cachedir><match target=\"scan\"><edit name=\"charset\" mode=\"assign\">"
                "<plus><name>charset</name><charset><range><int>0x2200</int><int>0x25ff</int>"
                "</range></charset></plus></edit></match></fontconfig>\n");
  // │ in column 1, ── in columns 3 and 4; the second line is the first
  // without them.
  dir.write("a.prn",
            "a\xB3"
            "b\xC4\xC4"
            "c\r\na b  c\r\n");
  const CommandRun run =
      pdf({"a.prn", "-o", "a.pdf"}, {{"FONTCONFIG_FILE", at("fonts.conf").string()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_NE(testing_support::pdfFonts(at("a.pdf")).at(0).name.find("NotoMono"), std::string::npos)
      << "the fixture's font is the one drawn with";
  std::vector<testing_support::PdfWord> letters[2];
  for (const testing_support::PdfWord& word : testing_support::pdfWords(at("a.pdf")))
    if (word.text == "a" || word.text == "b" || word.text == "c")
      letters[word.yMin < 36 ? 0 : 1].push_back(word);  // lines 30 and 42 points down
  ASSERT_EQ(letters[0].size(), 3u);
  ASSERT_EQ(letters[1].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(letters[0][i].xMin, letters[1][i].xMin, 0.01) << letters[0][i].text;
  const testing_support::PdfWord& first = letters[1][0];
  const double column = (letters[1][2].xMin - first.xMin) / 5;  // c is in column 5
  const int dpi = 150;
  const double scale = dpi / 72.0;
  const auto image = testing_support::pdfPageImage(at("a.pdf"), 1, dpi);
  // The darkest dot of column `c` on the line of `letter`.
  auto darkest = [&](const testing_support::PdfWord& letter, int c) {
    int least = 255;
    for (int y = static_cast<int>(letter.yMin * scale) + 1;
         y < static_cast<int>(letter.yMax * scale); ++y)
      for (int x = static_cast<int>((first.xMin + c * column) * scale) + 1;
           x < static_cast<int>((first.xMin + (c + 1) * column) * scale); ++x)
        least = std::min(least, image.at(x, y));
    return least;
  };
  for (const int c : {1, 3, 4}) {
    EXPECT_LT(darkest(letters[0][0], c), 128) << "column " << c << " of the first line";
    EXPECT_EQ(darkest(letters[1][0], c), 255) << "column " << c << " of the second line";
  }
}

// Only a regular file is read again where it is: a device that tells its
// place may still not give its bytes a second time, so it is copied while
// its pages are counted and the document drawn from the copy.
TEST_F(TresoviaPdfRead, ADeviceThatTellsItsPlaceIsCopiedNotReadAgain) {
  dir.write("a.prn", "texte\r\n\fpage deux\r\n");
  const CommandRun run =
      runCommand({"sh", "-c", "exec \"$P\" -o a.pdf < a.prn"}, dir.path(),
                 {{"P", std::filesystem::absolute(program()).string()},
                  {"LD_PRELOAD", std::string(REREAD_REFUSAL_SHIM_PATH)},
                  {"REREAD_REFUSED_FD", std::string("0")},
                  {"REREAD_REFUSED_AS_DEVICE", std::string("1")},
                  {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing_support::pdfInfo(at("a.pdf"), "Pages"), "2");
  EXPECT_EQ(words("a.pdf"),
            (std::vector<std::string>{"texte", "page 1 / 2", "page deux", "page 2 / 2"}));
}

}  // namespace
