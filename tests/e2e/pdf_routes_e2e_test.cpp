// The routes from the real tresovia, in tmux, to PDF and to the spooler:
//   - TRESOVIA_PRINTER='pdf:DOSSIER': each print its own dated PDF there,
//     the notice after it naming that file;
//   - TRESOVIA_PRINTER='|tresovia_pdf -o FICHIER.pdf': the print as that PDF;
//   - TRESOVIA_PRINTER='|tresovia_pdf | lp': the print on a CUPS queue, here
//     a private cupsd (its own socket, configuration and spool in the test's
//     folder) with a cups-pdf queue, whose PDF is compared with the page
//     tresovia_pdf draws for the same stream: nothing more on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/pdf_inspection.h"
#include "tests/support/sample_files.h"
#include "tests/support/test_support.h"

// Drives the real tresovia through tmux sessions and checks what its prints become when
// TRESOVIA_PRINTER names a folder, a command or a spooler. PdfRoutes fills a temporary folder with
// data files, printReports walks the menus by waiting for each screen before sending keys, and the
// tests then read the PDFs left behind. PrivateCups adds a cupsd that must be listening and have
// its queue before the session starts, and that is stopped before the folder goes. Its test
// compares two page images through inkedRows, which ignores scale.
extern char** environ;

namespace {

using e2e::TmuxSession;
using testing_support::CommandRun;
using testing_support::runCommand;

using testing_support::writeDataFiles;

// Waits for the banner's own text before dismissing it, so that the key cannot reach the screen
// shown before. A failed ASSERT leaves only this helper.
void passBanner(TmuxSession& session, const std::string& shownText) {
  ASSERT_TRUE(session.waitForText(shownText)) << session.capture().text();
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
}

// From the title screen: the letterhead printed, then, with `annual`, the
// annual bulletin, then the program left from the print menu. A `notice`
// given is awaited on the screen after each print, and the screen showing
// it kept in `noticed`.
void printReports(TmuxSession& session, bool annual, const std::string& notice = "",
                  std::vector<std::string>* noticed = nullptr) {
  auto awaitNotice = [&] {
    if (notice.empty()) return;
    ASSERT_TRUE(session.waitForText(notice)) << session.capture().text();
    if (noticed != nullptr) noticed->push_back(session.capture().text());
  };
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Right", "Right", "Right", "Enter"});
  ASSERT_TRUE(session.waitForText("IMPRIME gestion"));
  session.sendKeys({"Down", "Enter"});
  passBanner(session, "LECTURE EN COURS appuyez sur une touche");
  passBanner(session, "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  awaitNotice();
  if (::testing::Test::HasFatalFailure()) return;
  passBanner(session, "A T T E N T E");
  ASSERT_TRUE(session.waitForText("Utilisez les"));
  if (annual) {
    session.sendKeys({"Enter", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.waitForText("REPONSE"));
    session.typeText("2");
    session.sendKeys({"Enter"});
    awaitNotice();
    if (::testing::Test::HasFatalFailure()) return;
    passBanner(session, "A T T E N T E");
    ASSERT_TRUE(session.waitForText("Utilisez les"));
  }
  session.sendKeys({"Enter", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("EXIT=0", 20'000)) << session.capture().text();
}

// The first non-blank line of each page of `pdf`, trimmed.
std::string firstLine(const std::filesystem::path& pdf) {
  // Returns at the first line that holds something other than spaces, so later pages count only
  // when the earlier ones are blank; a PDF without text gives an empty string. The 6.2 stands
  // where PdfReports passes its measured column width.
  for (const auto& page : testing_support::pdfPageLines(pdf, 6.2))
    for (const std::string& line : page) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos)
        return line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
  return "";
}

// Skips unless tmux and poppler are there, and gives each test a fresh folder that serves as the
// program's working directory, so that relative names such as impressions or entete.pdf land in
// it.
class PdfRoutes : public testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!testing_support::popplerAvailable()) GTEST_SKIP() << "poppler-utils is not installed";
    writeDataFiles(dir);
  }
  std::string tresovia() const { return e2e::programPath("tresovia").string(); }
  // Put at the head of PATH so that a printer command can name tresovia_pdf without its folder;
  // this needs both programs to be built into the same one.
  std::string buildDir() const { return e2e::programPath("tresovia").parent_path().string(); }
  testing_support::TempDir dir;
};

TEST_F(PdfRoutes, APdfFolderDestinationMakesOneDatedFilePerPrint) {
  std::filesystem::create_directory(dir.path() / "impressions");
  dir.write("impressions/garder.pdf", "ancien");
  TmuxSession session(dir.path());
  session.runCommand("clear; TRESOVIA_PRINTER='pdf:impressions' " + tresovia() + "; echo EXIT=$?");
  std::vector<std::string> noticed;
  printReports(session, true, "PDF \u00e9crit : impressions/tresovia-", &noticed);
  if (HasFatalFailure()) return;
  EXPECT_EQ(dir.read("impressions/garder.pdf"), "ancien");
  EXPECT_FALSE(dir.exists("imprimante.prn"));
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "impressions"))
    if (entry.path().filename() != "garder.pdf") made.push_back(entry.path().filename().string());
  std::sort(made.begin(), made.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;  // "-2" after its plain name
  });
  ASSERT_EQ(made.size(), 2u) << "one file per print, no temporary file left";
  const std::regex dated(R"(tresovia-\d{8}-\d{6}(-\d+)?\.pdf)");
  for (const std::string& name : made) EXPECT_TRUE(std::regex_match(name, dated)) << name;
  // Each print's notice named the file it became, in the order of the prints.
  ASSERT_EQ(noticed.size(), 2u);
  const std::regex notice(
      "PDF \u00e9crit : "
      R"(impressions/(tresovia-\d{8}-\d{6}(-\d+)?\.pdf) )");
  std::vector<std::string> named;
  for (const std::string& screen : noticed) {
    std::smatch found;
    ASSERT_TRUE(std::regex_search(screen, found, notice)) << screen;
    named.push_back(found[1].str());
  }
  EXPECT_EQ(named, made);
  EXPECT_NE(firstLine(dir.path() / "impressions" / made[0]).find("▓▓▓▓"), std::string::npos);
  const std::string second = firstLine(dir.path() / "impressions" / made[1]);
  std::string upperRule;
  for (int i = 0; i < 75; ++i) upperRule += "▀";
  EXPECT_EQ(second, upperRule) << "the annual bulletin's first line of ink";
}

// A folder that is not there is named in the report, which takes the key
// back to the menu; the run goes on and nothing is made.
TEST_F(PdfRoutes, AMissingPdfFolderIsReportedByItsName) {
  TmuxSession session(dir.path());
  session.runCommand("clear; TRESOVIA_PRINTER='pdf:absent' " + tresovia() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  session.sendKeys({"Right", "Right", "Right", "Enter"});
  ASSERT_TRUE(session.waitForText("IMPRIME gestion"));
  session.sendKeys({"Down", "Enter"});
  passBanner(session, "LECTURE EN COURS appuyez sur une touche");
  passBanner(session, "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  ASSERT_TRUE(
      session.waitForText("P\u00e9riph\u00e9rique non disponible (dossier introuvable : absent)"))
      << session.capture().text();
  ASSERT_TRUE(session.waitForText("Appuyez sur une touche pour retourner au menu principal"));
  EXPECT_EQ(session.capture().text().find("tresovia_pdf"), std::string::npos);
  ASSERT_TRUE(session.pressUntil("Space", "Utilisez les")) << session.capture().text();
  session.sendKeys({"Enter", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitForText("EXIT=0", 20'000)) << session.capture().text();
  EXPECT_FALSE(dir.exists("absent"));
}

TEST_F(PdfRoutes, ACommandDestinationWritesTheNamedPdf) {
  TmuxSession session(dir.path());
  // The single quotes keep the bar from the session's shell, so the whole text reaches tresovia as
  // its destination.
  session.runCommand("clear; PATH=" + buildDir() +
                     ":$PATH TRESOVIA_PRINTER='|tresovia_pdf -o entete.pdf' " + tresovia() +
                     "; echo EXIT=$?");
  printReports(session, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(dir.exists("entete.pdf"));
  EXPECT_EQ(testing_support::pdfInfo(dir.path() / "entete.pdf", "Pages"), "1");
  bool named = false;
  for (const auto& page : testing_support::pdfPageLines(dir.path() / "entete.pdf", 6.2))
    for (const std::string& line : page)
      named |= line.find("  Boulangerie Dupont  ") != std::string::npos;
  EXPECT_TRUE(named);
}

// --- The spooler: a cupsd of the test's own.

// The runs of image rows that hold ink, as fractions of the span from the
// first inked row to the last: two pages laid out alike give the same runs,
// whatever the scale the spooler printed at; a stray line adds one, and
// moves the lines after it by a line's height. Runs less than kJoinedGap
// rows apart count as one: resampling may close a gap of a pixel or two.
constexpr int kJoinedGap = 6;  // half a millimetre at 300 dots to the inch

// A row is inked when one of its pixels is darker than 128. Rows 100 to 110 and 200 to 300 give
// first = 100 and span = 200, hence (0, 0.05) and (0.5, 1). An image without ink gives an empty
// list.
std::vector<std::pair<double, double>> inkedRows(const testing_support::GreyImage& image) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < image.height; ++y) {
    bool ink = false;
    for (int x = 0; x < image.width && !ink; ++x) ink = image.at(x, y) < 128;
    if (!ink) continue;
    // With a gap of 6, ink on row 10 and next on row 16 stays one run; next on row 17 starts
    // another.
    if (!runs.empty() && runs.back().second >= y - kJoinedGap) {
      runs.back().second = y;
    } else {
      runs.push_back({y, y});
    }
  }
  std::vector<std::pair<double, double>> fractions;
  if (runs.empty()) return fractions;
  const double first = runs.front().first;
  // At least 1, so that a single inked row gives (0, 0) and not a division by zero.
  const double span = std::max(1, runs.back().second - runs.front().first);
  for (const auto& [from, to] : runs)
    fractions.push_back({(from - first) / span, (to - first) / span});
  return fractions;
}

// Runs a cupsd for each test, with its state under dir/cups. cups-pdf, however, writes to the
// folder set in the system's own configuration, so the PDF found there is remembered in written_
// and removed at the end.
class PrivateCups : public PdfRoutes {
 protected:
  void SetUp() override {
    PdfRoutes::SetUp();
    // A skip in the base SetUp returns only from that function; without this check the daemon
    // would still be started.
    if (IsSkipped()) return;
    if (!testing_support::commandAvailable("cupsd") || !testing_support::commandAvailable("lp") ||
        !testing_support::commandAvailable("lpadmin"))
      GTEST_SKIP() << "CUPS (cupsd, lp, lpadmin) is not installed";
    if (!std::filesystem::exists(kBackend) || !std::filesystem::exists(kPpd))
      GTEST_SKIP() << "cups-pdf (printer-driver-cups-pdf) is not installed";
    if (::geteuid() != 0)
      GTEST_SKIP() << "cups-pdf's backend runs only under a cupsd started by root";
    outFolder_ = cupsPdfOutFolder();
    if (outFolder_.empty())
      GTEST_SKIP() << "cannot read where cups-pdf writes (/etc/cups/cups-pdf.conf)";
    startCupsd();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a skipped SetUp, when cupsd_ is still -1. The test
    // matters: kill with -1 signals every process the caller may signal, which for root is nearly
    // all of them.
    if (cupsd_ > 0) {
      ::kill(cupsd_, SIGTERM);
      // Waiting lets the daemon finish with its files before dir is removed, and leaves no zombie.
      int status = 0;
      ::waitpid(cupsd_, &status, 0);
    }
    if (!written_.empty()) std::filesystem::remove(written_);
  }

  static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
  static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
  static constexpr const char* kQueue = "tresovia-essai";

  // cups-pdf's "Out" folder for this user (${HOME} and ${USER} put in).
  static std::string cupsPdfOutFolder() {
    // An unreadable file ends the loop at once and leaves the default folder. If several lines
    // begin with "Out ", the last one counts; a commented line does not match.
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    std::string out = "/var/spool/cups-pdf/${USER}";
    for (std::string line; std::getline(conf, line);)
      if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) return "";
    for (auto [name, value] : {std::pair<std::string, std::string>{"${HOME}", user->pw_dir},
                               {"${USER}", user->pw_name}}) {
      // Searches again after each replacement, so repeated placeholders are all filled: with a
      // home of /root, ${HOME}/PDF becomes /root/PDF.
      for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name))
        out.replace(at, name.size(), value);
    }
    return out;
  }

  // The one path shared by the Listen line, the wait for startup and CUPS_SERVER; they must agree.
  std::string socket() const { return (dir.path() / "cups" / "cups.sock").string(); }

  void startCupsd() {
    const std::filesystem::path root = dir.path() / "cups";
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
      std::filesystem::create_directories(root / sub);
    // The filters run as the lp user: they must reach the spool through the folders.
    for (const auto& folder : {dir.path(), root}) ::chmod(folder.c_str(), 0755);
    // chmod sets the exact mode, whereas the mode given when a folder is created is narrowed by
    // the umask.
    for (const char* sub : {"spool", "cache", "state", "tmp", "log"})
      ::chmod((root / sub).c_str(), 0777);
    std::ofstream(root / "etc" / "cupsd.conf")
        << "Listen " << socket() << "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
        << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
        << "</Policy>\n";
    std::ofstream files(root / "etc" / "cups-files.conf");
    files << "ServerRoot " << (root / "etc").string() << "\nRequestRoot "
          << (root / "spool").string() << "\nCacheDir " << (root / "cache").string()
          << "\nStateDir " << (root / "state").string() << "\nTempDir " << (root / "tmp").string()
          << "\nErrorLog " << (root / "log/error_log").string() << "\nAccessLog "
          << (root / "log/access_log").string() << "\nPageLog " << (root / "log/page_log").string()
          << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n";
    // Flushes the file before cupsd reads it; the temporary stream used for cupsd.conf closed at
    // the end of its statement.
    files.close();
    const std::string conf = (root / "etc" / "cupsd.conf").string();
    const std::string filesConf = (root / "etc" / "cups-files.conf").string();
    // With -f cupsd stays in the foreground, so the spawned pid remains the daemon's and can be
    // waited for and killed.
    std::vector<std::string> argv = {"cupsd", "-f", "-c", conf, "-s", filesConf};
    std::vector<char*> args;
    // args only points into the strings of argv, which must stay alive and unchanged until the
    // spawn.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "log/cupsd.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int started = ::posix_spawnp(&cupsd_, "cupsd", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, and the pid is unspecified after a failure,
    // hence the reset to -1.
    if (started != 0) {
      cupsd_ = -1;
      GTEST_SKIP() << "cupsd could not be started";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The socket's appearance is the sign that clients can connect; lpadmin run before it would
    // fail.
    while (!std::filesystem::exists(socket())) {
      int status = 0;
      // With WNOHANG waitpid returns 0 while the daemon runs and its pid once it has ended, so an
      // early exit is noticed without waiting out the 15 seconds. That call also reaps the child,
      // after which cupsd_ must not name it.
      if (::waitpid(cupsd_, &status, WNOHANG) == cupsd_ ||
          std::chrono::steady_clock::now() > deadline) {
        cupsd_ = -1;
        GTEST_SKIP() << "cupsd did not start here: " << dir.read("cups/log/cupsd.out");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After -p, -E enables the queue and lets it accept jobs; placed before, it would ask for
    // encryption instead.
    const CommandRun added =
        runCommand({"lpadmin", "-p", kQueue, "-v", "cups-pdf:/", "-P", kPpd, "-E"}, dir.path(),
                   cupsEnvironment());
    ASSERT_EQ(added.status, 0) << added.err;
  }

  // CUPS_SERVER sends the client commands to the private daemon and not the system's; LPDEST makes
  // the test queue the default, so lp needs no -d.
  std::vector<testing_support::EnvironmentChange> cupsEnvironment() const {
    return {{"CUPS_SERVER", socket()}, {"LPDEST", std::string(kQueue)}};
  }

  // Waits for cups-pdf's file for the job titled `title` (its name starts
  // with the title) and for the queue to have no job left.
  bool awaitOutput(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code error;
      // The error code form yields an empty range while the folder does not exist yet, where the
      // other form would throw; the next round tries again.
      for (const auto& entry : std::filesystem::directory_iterator(outFolder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(title, 0) == 0 && entry.path().extension() == ".pdf")
          written_ = entry.path();
      }
      // The file can be seen while the backend is still writing it, so an empty job list is also
      // required. written_ is kept even if the time runs out, and TearDown still removes the file.
      if (!written_.empty()) {
        const CommandRun pending =
            runCommand({"lpstat", "-o", kQueue}, dir.path(), cupsEnvironment());
        if (pending.status == 0 && pending.out.empty()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  pid_t cupsd_ = -1;
  std::string outFolder_;
  std::filesystem::path written_;
};

TEST_F(PrivateCups, ThePrintOnACupsQueueHasNothingStray) {
  // The process id and the time set this job's file apart from those of other runs in the shared
  // output folder.
  const std::string title =
      "tresovia-essai-" + std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr));
  TmuxSession session(dir.path());
  // tee keeps the stream the program printed, to draw its page beside the spooler's.
  session.runCommand("clear; export CUPS_SERVER=" + socket() + " LPDEST=" + kQueue +
                     " PATH=" + buildDir() +
                     ":$PATH; TRESOVIA_PRINTER='|tee etat.prn | tresovia_pdf | lp -t " + title +
                     "' " + tresovia() + "; echo EXIT=$?");
  printReports(session, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(awaitOutput(title)) << dir.read("cups/log/error_log");
  EXPECT_EQ(testing_support::pdfInfo(written_, "Pages"), "1");
  const CommandRun own = runCommand(
      {e2e::programPath("tresovia_pdf").string(), "etat.prn", "-o", "etat.pdf"}, dir.path());
  ASSERT_EQ(own.status, 0) << own.err;
  // Both pages are drawn at 300 dots to the inch, the resolution kJoinedGap is meant for.
  const auto spooled = inkedRows(testing_support::pdfPageImage(written_, 1, 300));
  const auto drawn = inkedRows(testing_support::pdfPageImage(dir.path() / "etat.pdf", 1, 300));
  // Must hold before the loop, which indexes both lists by the length of one.
  ASSERT_EQ(spooled.size(), drawn.size()) << "the same lines of ink, no more";
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // A line's height of 12 points is 50 rows at this resolution, and an A4 page has about 3508,
    // so a line moved by one height shifts by at least 0.014 of the span, beyond the tolerance of
    // 0.01.
    EXPECT_NEAR(spooled[i].first, drawn[i].first, 0.01) << "run " << i;
    EXPECT_NEAR(spooled[i].second, drawn[i].second, 0.01) << "run " << i;
  }
}

}  // namespace
