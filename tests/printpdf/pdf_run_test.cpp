// One run of tresovia_pdf in the test's own process: a document written on
// standard output is a success, and the document's creation date is the
// local time with its offset from UTC in hours and minutes.
#include "printpdf/pdf_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>

#include "printpdf/monospace_font.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

// The runs here find their font in this process: fontconfig's configuration
// for the whole run is no leak of the test (pdf/monospace_font.h). Read by
// LeakSanitizer in a sanitizer build, unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  return printpdf::kFontconfigLeakSuppression;
}

namespace {

// TZ set to `zone` while it lives, then as it was.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::optional<std::string> before_;
};

struct PdfOnStandardOutput {
  int status = -1;
  std::string err;
  std::string document;  // what was written on the output descriptor
};

// runPdf of the stream file `input` written on standard output, here a file
// of `dir` standing for it.
PdfOnStandardOutput pdfOnStandardOutput(const testing_support::TempDir& dir,
                                        const std::string& input) {
  const std::string output = (dir.path() / "sortie.pdf").string();
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  PdfOnStandardOutput run;
  if (out < 0) return run;
  printpdf::PdfRequest request;
  request.input = (dir.path() / input).string();
  std::ostringstream err;
  run.status = printpdf::runPdf(request, -1, out, err);
  ::close(out);
  run.err = err.str();
  run.document = dir.read("sortie.pdf");
  return run;
}

struct CreationDate {
  std::string stamp;   // AAAAMMJJHHMMSS
  std::string offset;  // +HH'MM or -HH'MM
};

// The creation date the document's information holds: "/CreationDate (",
// "D:" or not, fourteen digits, the offset, then ")" or "')".
std::optional<CreationDate> creationDateOf(const std::string& document) {
  const std::string key = "/CreationDate (";
  std::size_t at = document.find(key);
  if (at == std::string::npos) return std::nullopt;
  at += key.size();
  if (document.compare(at, 2, "D:") == 0) at += 2;
  const std::size_t end = document.find(')', at);
  if (end == std::string::npos) return std::nullopt;
  std::string date = document.substr(at, end - at);
  if (!date.empty() && date.back() == '\'') date.pop_back();
  if (date.size() != 20) return std::nullopt;
  return CreationDate{date.substr(0, 14), date.substr(14)};
}

TEST(PdfRun, ADocumentOnStandardOutputIsASuccess) {
  testing_support::TempDir dir;
  dir.write("a.prn", "texte\r\n");
  const PdfOnStandardOutput run = pdfOnStandardOutput(dir, "a.prn");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.document.rfind("%PDF-", 0), 0u);
  EXPECT_NE(run.document.find("%%EOF"), std::string::npos);
}

// The document's creation date, "AAAAMMJJHHMMSS" and its offset "+HH'MM",
// as the document holds it.
TEST(PdfRun, TheCreationDateIsLocalTimeWithItsOffset) {
  struct Case {
    const char* zone;  // POSIX TZ: the offset is west of UTC
    long eastOfUtc;    // seconds
    const char* offset;
  };
  const Case cases[] = {
      {"UTC0", 0, "+00'00"},
      {"EST+5", -5 * 3600, "-05'00"},
      {"MSK-3", 3 * 3600, "+03'00"},
      {"IST-5:30", 5 * 3600 + 30 * 60, "+05'30"},
      {"NPT-5:45", 5 * 3600 + 45 * 60, "+05'45"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("a.prn", "texte\r\n");
    LocalZone zone(c.zone);
    const std::time_t before = std::time(nullptr);
    const PdfOnStandardOutput run = pdfOnStandardOutput(dir, "a.prn");
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.status, 0) << c.zone << ": " << run.err;
    const std::optional<CreationDate> found = creationDateOf(run.document);
    ASSERT_TRUE(found.has_value()) << c.zone;
    EXPECT_EQ(found->offset, c.offset) << c.zone;
    // The clock read by the run is one of the seconds read around it.
    bool during = false;
    for (std::time_t t = before; t <= after && !during; ++t) {
      const std::time_t shifted = t + c.eastOfUtc;
      std::tm there{};
      ::gmtime_r(&shifted, &there);
      char stamp[16];
      std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &there);
      during = found->stamp == stamp;
    }
    EXPECT_TRUE(during) << c.zone << ": " << found->stamp;
  }
}

}  // namespace

namespace {

// A stream that cannot be opened is named with the reason in French, the
// whole line, and nothing is written on the output.
TEST(PdfRun, AStreamThatCannotBeOpenedSaysWhy) {
  struct Case {
    int error;
    const char* reason;
  };
  const Case cases[] = {{ENOENT, "fichier absent"}, {EACCES, "accès refusé"},
                        {EPERM, "accès refusé"},    {EISDIR, "c'est un dossier"},
                        {EIO, "erreur de lecture"}, {EMFILE, "erreur de lecture"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    testing_support::TempDir dir;
    dir.write("a.prn", "texte\r\n");
    console::injectFileFailure(console::FileCall::Open, 1, c.error);
    const PdfOnStandardOutput run = pdfOnStandardOutput(dir, "a.prn");
    console::clearFileFailure();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tresovia_pdf : impossible de lire « " + (dir.path() / "a.prn").string() +
                           " » : " + c.reason + "\n");
    EXPECT_EQ(run.document, "");
  }
}

}  // namespace
