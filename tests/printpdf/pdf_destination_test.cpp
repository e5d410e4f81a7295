// The document's destination when the system takes none of its bytes: a
// write() that returns 0 is a failure of the write, never a call to make
// again, or the program would spin for ever on a destination that takes
// nothing. And a kill at each of its calls: once the next print to that
// place has run, nothing but whole documents is left.
#include "printpdf/pdf_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;
#endif

// From now on in this process, every write() on a descriptor from `first`
// to `last` is not made and returns 0, as a device that takes nothing does;
// writes elsewhere (the report, the sanitizers' own pipes) go through. False
// when the system refuses the filter.
bool writesTakeNothingOn(int first, int last) {
  // The low half of the first argument, the descriptor, on a little-endian machine.
  const unsigned firstArgument = offsetof(seccomp_data, args);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, firstArgument),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, static_cast<unsigned>(first), 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, static_cast<unsigned>(last), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Descriptors of this process kept taken from the lowest free one up to
// below `high`, so that the next files opened get `high` and on; given back
// by the destructor, so that whatever opens later (the sanitizers open
// pipes to read memory safely) gets the low ones again and is not filtered.
class LowDescriptorsTaken {
 public:
  explicit LowDescriptorsTaken(int high) {
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
      if (fd >= high) {
        ::close(fd);
        break;
      }
      taken_.push_back(fd);
    }
  }
  ~LowDescriptorsTaken() {
    for (int fd : taken_) ::close(fd);
  }

 private:
  std::vector<int> taken_;
};

constexpr int kDestinationDescriptor = 200;

// What the child process saw of the write.
enum class Seen : char { Refused = 'r', Taken = 't', NoFilter = 'n', NotOpened = 'o' };

// Opens a destination, makes writes take nothing, writes a piece of a
// document and commits it, and tells on `report` whether the destination
// refused it (nothing is left of a refused document); in a child process.
[[noreturn]] void writeInChild(printpdf::DestinationKind kind, const std::string& place, int out,
                               int report) {
  Seen seen = Seen::NotOpened;
  {
    // A file destination opens its file and the lock kept on it at two
    // descriptors of their own, the only ones filtered; standard output
    // writes on `out`.
    const bool onFile = kind != printpdf::DestinationKind::StandardOutput;
    const int first = onFile ? kDestinationDescriptor : out;
    const int last = onFile ? kDestinationDescriptor + 1 : out;
    printpdf::PdfDestination destination(kind, place, out);
    bool opened = false;
    {
      const LowDescriptorsTaken below(onFile ? kDestinationDescriptor : 0);
      opened = destination.open();
    }
    if (opened) {
      if (!writesTakeNothingOn(first, last))
        seen = Seen::NoFilter;
      else
        // A file's pieces are gathered and written at the latest by the
        // commit: the refusal comes from either, at once.
        seen =
            destination.write("%PDF-1.5\n") && destination.commit() ? Seen::Taken : Seen::Refused;
    }
  }
  const char byte = static_cast<char>(seen);
  (void)!::write(report, &byte, 1);
  ::_exit(0);
}

TEST(PdfDestinationWrite, AWriteThatTakesNothingFailsAtOnce) {
  if (kArchitecture == 0) GTEST_SKIP() << "no system call filter written for this machine";
  struct Case {
    const char* what;
    printpdf::DestinationKind kind;
    std::string place;  // under the test's folder; empty for standard output
  };
  const Case cases[] = {
      {"standard output", printpdf::DestinationKind::StandardOutput, ""},
      {"a named file", printpdf::DestinationKind::NamedFile, "releve.pdf"},
      {"a dated file in a folder", printpdf::DestinationKind::DatedFileInFolder, "."},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    int output[2], report[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const std::string place = c.place.empty() ? "" : (dir.path() / c.place).string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeInChild(c.kind, place, output[1], report[1]);
    ::close(report[1]);
    // The answer comes at once from a sound destination; one that calls
    // write() again and again never gives it.
    pollfd answer{report[0], POLLIN, 0};
    const bool answered = ::poll(&answer, 1, 20000) == 1;
    char byte = 0;
    if (answered && ::read(report[0], &byte, 1) != 1) byte = 0;
    if (!answered) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report[0]);
    ::close(output[0]);
    ::close(output[1]);
    if (byte == static_cast<char>(Seen::NoFilter))
      GTEST_SKIP() << "this system refuses a system call filter (seccomp)";
    ASSERT_TRUE(answered) << c.what << ": write() kept trying a destination that takes nothing";
    EXPECT_EQ(byte, static_cast<char>(Seen::Refused)) << c.what;
    // The child's document was refused: whatever it had made is gone.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.what;
  }
}

constexpr std::string_view kDocument = "%PDF-1.5\n%%EOF\n";

// Prints kDocument to `place`; true when it was committed.
bool printTo(printpdf::DestinationKind kind, const std::string& place) {
  printpdf::PdfDestination destination(kind, place, -1);
  return destination.open() && destination.write(kDocument) && destination.commit();
}

// The files of `folder`: each a whole document, or "ancien" for the one
// there before; anything else (a temporary, an empty file) fails the test.
std::set<std::string> wholeFilesIn(const testing_support::TempDir& folder,
                                   const std::string& what) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = folder.read(name);
    EXPECT_TRUE(bytes == kDocument || bytes == "ancien") << what << ": " << name;
    EXPECT_TRUE(name == "rapport.pdf" || name.rfind("tresovia-", 0) == 0) << what << ": " << name;
    names.insert(name);
  }
  return names;
}

// Each call of a print to a named file or to a dated file of a folder,
// failing (a flush or a close that fails stands for bytes that may never
// reach the disk): the print is refused, the old file stays as it was, and
// no dated file or temporary is left.
TEST(PdfDestinationFailure, AFailingCallIsARefusedPrintAndLeavesTheOldFile) {
  const console::FileCall calls[] = {console::FileCall::Open,      console::FileCall::Lock,
                                     console::FileCall::Chmod,     console::FileCall::Write,
                                     console::FileCall::FileFlush, console::FileCall::Close,
                                     console::FileCall::Rename};
  for (printpdf::DestinationKind kind :
       {printpdf::DestinationKind::NamedFile, printpdf::DestinationKind::DatedFileInFolder}) {
    for (console::FileCall call : calls) {
      testing_support::TempDir dir;
      dir.write("rapport.pdf", "ancien");
      const std::string place = kind == printpdf::DestinationKind::NamedFile
                                    ? (dir.path() / "rapport.pdf").string()
                                    : dir.path().string();
      const std::string what =
          std::to_string(static_cast<int>(kind)) + "/" + std::to_string(static_cast<int>(call));
      console::injectFileFailure(call, 1, EIO);
      const bool printed = printTo(kind, place);
      const bool struck = console::injectedFileFailure(call) == 0;
      console::clearFileFailure();
      EXPECT_TRUE(struck) << what;
      EXPECT_FALSE(printed) << what;
      EXPECT_EQ(dir.read("rapport.pdf"), "ancien") << what;
      EXPECT_EQ(wholeFilesIn(dir, what), std::set<std::string>{"rapport.pdf"}) << what;
    }
  }
}

// A piece large enough to be written at once, whose write fails: the write
// says so at once, so that the run stops there instead of drawing the rest
// of the document, and the commit refuses what was lost.
TEST(PdfDestinationFailure, AFailedWriteOfAGatheredPieceIsToldByThatWrite) {
  for (printpdf::DestinationKind kind :
       {printpdf::DestinationKind::NamedFile, printpdf::DestinationKind::DatedFileInFolder}) {
    testing_support::TempDir dir;
    dir.write("rapport.pdf", "ancien");
    const std::string place = kind == printpdf::DestinationKind::NamedFile
                                  ? (dir.path() / "rapport.pdf").string()
                                  : dir.path().string();
    const std::string what = std::to_string(static_cast<int>(kind));
    printpdf::PdfDestination destination(kind, place, -1);
    ASSERT_TRUE(destination.open()) << what;
    console::injectFileFailure(console::FileCall::Write, 1, EIO);
    const bool written = destination.write(std::string(64 * 1024, 'x'));
    const bool struck = console::injectedFileFailure(console::FileCall::Write) == 0;
    console::clearFileFailure();
    EXPECT_TRUE(struck) << what;
    EXPECT_FALSE(written) << what;
    EXPECT_FALSE(destination.commit()) << what;
    EXPECT_EQ(dir.read("rapport.pdf"), "ancien") << what;
  }
}

// A kill at each call of a print to a named file or to a dated file of a
// folder, at each of its occurrences, then the next print there: the named
// file is the old one or the whole document, the folder holds whole dated
// documents only (never an empty reserved name), and no temporary is left.
TEST(PdfDestinationKill, AKillAtEachCallLeavesOnlyWholeDocumentsOnceTheNextPrintRan) {
  const console::FileCall calls[] = {console::FileCall::Open,      console::FileCall::Lock,
                                     console::FileCall::Chmod,     console::FileCall::Write,
                                     console::FileCall::FileFlush, console::FileCall::Close,
                                     console::FileCall::Rename,    console::FileCall::FolderFlush};
  int kills = 0;
  for (printpdf::DestinationKind kind :
       {printpdf::DestinationKind::NamedFile, printpdf::DestinationKind::DatedFileInFolder}) {
    for (console::FileCall call : calls) {
      for (int occurrence = 1;; ++occurrence) {
        testing_support::TempDir dir;
        dir.write("rapport.pdf", "ancien");
        const std::string place = kind == printpdf::DestinationKind::NamedFile
                                      ? (dir.path() / "rapport.pdf").string()
                                      : dir.path().string();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          console::injectFileFailure(call, occurrence, console::kKillAtCall);
          ::_exit(printTo(kind, place) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string what =
            std::to_string(static_cast<int>(call)) + " #" + std::to_string(occurrence);
        EXPECT_TRUE(printTo(kind, place)) << what;
        const std::set<std::string> names = wholeFilesIn(dir, what);
        // The killed print made a whole document or none, the next one its own.
        if (kind == printpdf::DestinationKind::NamedFile) {
          EXPECT_EQ(names, std::set<std::string>{"rapport.pdf"}) << what;
        } else {
          EXPECT_TRUE(names.size() == 2 || names.size() == 3) << what;
        }
        if (!WIFSIGNALED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 0) << what;
          break;
        }
        ++kills;
      }
    }
  }
  std::cout << "[ kills    ] " << kills << " kills of the PDF destination's calls\n";
  EXPECT_GE(kills, 14);
}

}  // namespace

namespace {

// The dated name is the local time's, with the try's number from the second
// try on. Here the local time is an hour and a half east of UTC.
TEST(PdfDestinationName, TheDatedNameIsTheLocalTimeAndTheTry) {
  const char* const was = std::getenv("TZ");
  const std::string before = was != nullptr ? was : "";
  ::setenv("TZ", "XYZ-1:30", 1);
  ::tzset();
  struct Case {
    long long when;  // seconds since 1970 UTC
    int attempt;
    const char* name;
  };
  const Case cases[] = {
      {1799159400, 1, "tresovia-20270105-160000.pdf"},  // 2027-01-05 14:30:00 UTC
      {1799159400, 2, "tresovia-20270105-160000-2.pdf"},
      {1799159400, 1000, "tresovia-20270105-160000-1000.pdf"},
      {946684799, 1, "tresovia-20000101-012959.pdf"},  // 1999-12-31 23:59:59 UTC
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printpdf::datedFileName(c.when, c.attempt), c.name) << c.when << " " << c.attempt;
  }
  if (was != nullptr) {
    ::setenv("TZ", before.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
