// Where the data-file layer reads and saves: regular files only (a FIFO, a
// device or a folder is refused at once and left as it is, a symbolic link
// to a regular file stays a link), input of a bounded size, and one rule for
// read-only files and folders whoever runs the program.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "tests/console/storage/record_file_fixture.h"

namespace console {
namespace {

const char* modeName(FileMode mode) {
  switch (mode) {
    case FileMode::Input:
      return "Input";
    case FileMode::Output:
      return "Output";
    case FileMode::Append:
      return "Append";
  }
  return "?";
}

// The address sanitizer reserves far more address space than any limit
// below would allow, so under it the child runs bounded in time only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The status of a child that ran its check to the end.
constexpr int kChildFinished = 42;

// Runs `check` in a child process that is stopped after `seconds` and may
// hold at most `memoryBytes` of address space, so that a blocking open or an
// endless read fails the test instead of hanging or exhausting the machine.
// Returns what the child wrote, or why it did not finish.
std::string reportOfBoundedChild(const std::function<std::string()>& check, unsigned seconds,
                                 rlim_t memoryBytes) {
  int ends[2];
  if (::pipe(ends) != 0) return std::string("no pipe: ") + std::strerror(errno);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::alarm(seconds);
    if (!kAddressSanitizer) {
      struct rlimit memory {};
      memory.rlim_cur = memoryBytes;
      memory.rlim_max = memoryBytes;
      ::setrlimit(RLIMIT_AS, &memory);
    }
    std::string report;
    try {
      report = check();
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    }
    [[maybe_unused]] ssize_t written = ::write(ends[1], report.data(), report.size());
    ::_exit(kChildFinished);
  }
  ::close(ends[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    report += std::string("child ended by signal ") + strsignal(WTERMSIG(status));
  else if (WEXITSTATUS(status) != kChildFinished)
    report += "child ended with status " + std::to_string(WEXITSTATUS(status));
  return report;
}

std::string describe(const std::optional<RunTimeError>& failure) {
  if (!failure) return "no error";
  return std::string(errorMessage(failure->code)) + " (" + failure->place + ")";
}

// ---- Special files -----------------------------------------------------------

class SpecialFileTest : public RecordFileTest {
 public:
  // Makes a node of the device `major`/`minor` at `path`; false where this
  // process may not (not root, or no such privilege in this container).
  bool makeDevice(const fs::path& path, unsigned major, unsigned minor) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0) return true;
    deviceRefusal_ = std::strerror(errno);
    return false;
  }

 protected:
  std::string deviceRefusal_;
};

// Each kind of place that is no regular file, as the name the program opens.
struct SpecialPlace {
  const char* what;
  std::function<bool(SpecialFileTest&, const fs::path&)> make;  // false: cannot be made here
  mode_t kind;                                                  // S_IFIFO, S_IFCHR...
};

std::vector<SpecialPlace> specialPlaces() {
  return {
      {"a FIFO", [](SpecialFileTest&, const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
       S_IFIFO},
      {"a link to a FIFO",
       [](SpecialFileTest&, const fs::path& p) {
         fs::path fifo = p.parent_path() / "tube";
         return ::mkfifo(fifo.c_str(), 0666) == 0 && ::symlink("tube", p.c_str()) == 0;
       },
       S_IFIFO},
      {"a link to a null device",
       [](SpecialFileTest& t, const fs::path& p) {
         return t.makeDevice(p.parent_path() / "nul", 1, 3) && ::symlink("nul", p.c_str()) == 0;
       },
       S_IFCHR},
      {"a link to a zero device",
       [](SpecialFileTest& t, const fs::path& p) {
         return t.makeDevice(p.parent_path() / "zero", 1, 5) && ::symlink("zero", p.c_str()) == 0;
       },
       S_IFCHR},
      {"a socket",
       [](SpecialFileTest&, const fs::path& p) {
         int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::string name = p.string();
         if (s < 0 || name.size() >= sizeof address.sun_path) return false;
         std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
         bool made = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return made;
       },
       S_IFSOCK},
      {"a link to a folder",
       [](SpecialFileTest&, const fs::path& p) {
         fs::create_directory(p.parent_path() / "dossier");
         return ::symlink("dossier", p.c_str()) == 0;
       },
       S_IFDIR},
  };
}

// Reading or saving any of them is refused at once with a French error
// naming the file; the node (and the link to it) is left as it was.
TEST_F(SpecialFileTest, OnlyRegularFilesAreReadOrReplaced) {
  int made = 0;
  for (const SpecialPlace& place : specialPlaces()) {
    for (FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append}) {
      std::string what = std::string(place.what) + ", " + modeName(mode);
      fs::path folder = directory_ / (std::to_string(made) + "-" + modeName(mode));
      fs::create_directory(folder);
      fs::path name = folder / "coul.dat";
      if (!place.make(*this, name)) {
        std::cout << "[ SKIPPED  ] " << what << ": cannot be made here "
                  << (deviceRefusal_.empty() ? "" : "(" + deviceRefusal_ + ")") << "\n";
        continue;
      }
      bool wasLink = fs::is_symlink(name);
      std::set<std::string> entriesBefore = entriesOf(folder);
      std::string report = reportOfBoundedChild(
          [&] {
            RecordFiles files(folder);
            auto failure = failureOf([&] {
              RecordFile& file = files.open(1, "coul.dat", mode);
              if (mode == FileMode::Input) {
                std::string text;
                file.readItem(text);
              } else {
                file.writeItem(6);
                file.endLine();
              }
              file.close();
            });
            if (failure && failure->code == ErrorCode::FileAccessError &&
                failure->place == "coul.dat")
              return std::string();
            return "wanted FileAccessError, got " + describe(failure);
          },
          10, 512u << 20);
      EXPECT_EQ(report, "") << what;
      struct stat status {};
      ASSERT_EQ(::stat(name.c_str(), &status), 0) << what;
      EXPECT_EQ(status.st_mode & S_IFMT, place.kind) << what;
      EXPECT_EQ(fs::is_symlink(name), wasLink) << what;
      EXPECT_EQ(entriesOf(folder), entriesBefore) << what;
      ++made;
    }
  }
  if (made == 0) GTEST_SKIP() << "no special file could be made here";
}

// A link to a regular file stays a link; it is the file it names that is
// read, and replaced by a save of either kind.
TEST_F(SpecialFileTest, ALinkToARegularFileStaysALink) {
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    fs::path folder = directory_ / modeName(mode);
    fs::create_directories(folder / "donnees");
    plant(folder / "donnees" / "reel.dat", " 1 \r\n");
    fs::create_symlink("donnees/reel.dat", folder / "lien.dat");
    RecordFiles files(folder);
    RecordFile& file = files.open(1, "lien.dat", mode);
    file.writeItem(2);
    file.endLine();
    file.close();
    double first = 0;
    files.open(1, "lien.dat", FileMode::Input).readItem(first);
    files.close(1);
    EXPECT_TRUE(fs::is_symlink(folder / "lien.dat")) << modeName(mode);
    EXPECT_EQ(slurp(folder / "donnees" / "reel.dat"),
              mode == FileMode::Output ? " 2 \r\n" : " 1 \r\n 2 \r\n");
    EXPECT_EQ(first, mode == FileMode::Output ? 2 : 1);
    EXPECT_EQ(entriesOf(folder / "donnees"), (std::set<std::string>{"reel.dat"}));
  }
}

// A link that names no file yet stays a link too: the save creates the file
// it names.
TEST_F(SpecialFileTest, ALinkToNoFileYetGetsThatFileCreated) {
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    fs::path folder = directory_ / modeName(mode);
    fs::create_directories(folder / "donnees");
    fs::create_symlink("donnees/reel.dat", folder / "lien.dat");
    RecordFiles files(folder);
    files.open(1, "lien.dat", mode).writeItem(2);
    files.close(1);
    EXPECT_TRUE(fs::is_symlink(folder / "lien.dat")) << modeName(mode);
    EXPECT_EQ(slurp(folder / "donnees" / "reel.dat"), " 2 ") << modeName(mode);
    EXPECT_EQ(entriesOf(folder / "donnees"), (std::set<std::string>{"reel.dat"}));
  }
}

// Links that lead round in a circle name no file: refused, and left as they are.
TEST_F(SpecialFileTest, ACircleOfLinksIsRefused) {
  fs::create_symlink("b.dat", directory_ / "a.dat");
  fs::create_symlink("a.dat", directory_ / "b.dat");
  for (FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append}) {
    RecordFiles files(directory_);
    auto failure = failureOf([&] {
      files.open(1, "a.dat", mode);
      files.closeAll();
    });
    ASSERT_TRUE(failure) << modeName(mode);
    EXPECT_EQ(failure->code, ErrorCode::FileAccessError) << modeName(mode);
    EXPECT_EQ(failure->place, "a.dat");
    EXPECT_EQ(fs::read_symlink(directory_ / "a.dat"), "b.dat");
    EXPECT_EQ(fs::read_symlink(directory_ / "b.dat"), "a.dat");
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"a.dat", "b.dat"}));
  }
}

// A regular file larger than any data file can be (a sparse one here, which
// costs no disk) is refused with a French error instead of filling memory.
TEST_F(SpecialFileTest, AnInputTooLargeForAnyDataFileIsRefused) {
  fs::path name = directory_ / "cb1.dat";
  plant(name, "\"1\",\"a\"\r\n");
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(kLargestDataFile) + 1), 0)
      << std::strerror(errno);
  for (FileMode mode : {FileMode::Input, FileMode::Append}) {
    std::string report = reportOfBoundedChild(
        [&] {
          RecordFiles files(directory_);
          auto failure = failureOf([&] {
            files.open(1, "cb1.dat", mode);
            files.closeAll();
          });
          if (failure && failure->code == ErrorCode::OutOfMemory && failure->place == "cb1.dat")
            return std::string();
          return "wanted OutOfMemory, got " + describe(failure);
        },
        20, 1u << 30);
    EXPECT_EQ(report, "") << modeName(mode);
  }
  EXPECT_EQ(fs::file_size(name), kLargestDataFile + 1);
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb1.dat"}));
  // The largest size accepted is still read whole.
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(kLargestDataFile)), 0);
  RecordFiles files(directory_);
  std::string first;
  files.open(1, "cb1.dat", FileMode::Input).readItem(first);
  EXPECT_EQ(first, "1");
}

// ---- Read-only places ----------------------------------------------------------

// The user the unprivileged checks run as, when this process is root.
struct Identity {
  uid_t user;
  gid_t group;
};

std::optional<Identity> nobody() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) return std::nullopt;
  return Identity{entry->pw_uid, entry->pw_gid};
}

// One arrangement of a folder and its file, and whether a save there is
// refused whoever runs the program.
struct PlaceCase {
  const char* what;
  mode_t folderPermissions;
  mode_t filePermissions;  // 0: no file yet, the save creates it
  bool refused;
  bool fileOfRoot = false;  // the file belongs to root, not to the user
};

const std::vector<PlaceCase>& placeCases() {
  static const std::vector<PlaceCase> cases = {
      {"a writable file in a writable folder", 0755, 0644, false},
      {"a new file in a writable folder", 0755, 0, false},
      {"a file without write bits", 0755, 0444, true},
      {"a file without write bits in a folder without write bits", 0555, 0444, true},
      {"a writable file in a folder without write bits", 0555, 0644, true},
      {"a new file in a folder without write bits", 0555, 0, true},
  };
  return cases;
}

// Sets up `folder` as `c` says, owned by `owner`; then, as the running
// identity, tries a save of each kind and returns what went otherwise than
// the rule says (empty when all went by the rule).
std::string checkPlace(const fs::path& folder, const PlaceCase& c, FileMode mode) {
  const std::string before = " 6 \r\n";
  fs::path target = folder / "coul.dat";
  std::set<std::string> entriesBefore = entriesOf(folder);
  RecordFiles files(folder);
  auto failure = failureOf([&] {
    RecordFile& file = files.open(1, "coul.dat", mode);
    file.writeItem(3);
    file.endLine();
    file.close();
  });
  std::string wrong;
  if (c.refused) {
    if (!failure || failure->code != ErrorCode::AccessDenied || failure->place != "coul.dat")
      wrong += "wanted AccessDenied, got " + describe(failure) + "; ";
    if (entriesOf(folder) != entriesBefore) wrong += "the folder changed; ";
    if (c.filePermissions != 0 && slurp(target) != before) wrong += "the file changed; ";
  } else {
    if (failure) wrong += "wanted a save, got " + describe(failure) + "; ";
    std::string expected =
        mode == FileMode::Append && c.filePermissions != 0 ? before + " 3 \r\n" : " 3 \r\n";
    if (slurp(target) != expected) wrong += "the file does not hold the save; ";
  }
  return wrong;
}

void arrange(const fs::path& folder, const PlaceCase& c, std::optional<Identity> owner) {
  fs::create_directory(folder);
  if (c.filePermissions != 0) {
    plant(folder / "coul.dat", " 6 \r\n");
    ::chmod((folder / "coul.dat").c_str(), c.filePermissions);
    if (owner) {
      EXPECT_EQ(::chown((folder / "coul.dat").c_str(), owner->user, owner->group), 0);
    }
  }
  if (owner) {
    EXPECT_EQ(::chown(folder.c_str(), owner->user, owner->group), 0);
  }
  ::chmod(folder.c_str(), c.folderPermissions);
}

class ReadOnlyPlaceTest : public RecordFileTest {
 protected:
  void TearDown() override {
    // Folders left without write bits must be writable again to be removed.
    for (const auto& entry : fs::recursive_directory_iterator(directory_))
      if (entry.is_directory()) ::chmod(entry.path().c_str(), 0755);
    RecordFileTest::TearDown();
  }
};

TEST_F(ReadOnlyPlaceTest, TheRuleHoldsForRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "not running as root";
  int serial = 0;
  for (const PlaceCase& c : placeCases()) {
    for (FileMode mode : {FileMode::Output, FileMode::Append}) {
      fs::path folder = directory_ / std::to_string(++serial);
      arrange(folder, c, std::nullopt);
      EXPECT_EQ(checkPlace(folder, c, mode), "") << c.what << ", " << modeName(mode);
    }
  }
}

// As a user without privileges: run in a child that drops to `nobody` when
// this process is root, or as this very user otherwise. A file of another
// user, writable for that user only, is refused too.
TEST_F(ReadOnlyPlaceTest, TheRuleHoldsForAnUnprivilegedUser) {
  std::optional<Identity> self;
  if (::geteuid() == 0) {
    self = nobody();
    if (!self) GTEST_SKIP() << "no user nobody to run as";
  }
  std::vector<PlaceCase> cases = placeCases();
  if (::geteuid() == 0)
    cases.push_back({"a file of root in a folder of the user", 0755, 0644, true, true});
  int serial = 0;
  for (const PlaceCase& c : cases) {
    for (FileMode mode : {FileMode::Output, FileMode::Append}) {
      fs::path folder = directory_ / std::to_string(++serial);
      arrange(folder, c, self);
      if (c.fileOfRoot) {
        ASSERT_EQ(::chown((folder / "coul.dat").c_str(), 0, 0), 0);
      }
      std::string report = reportOfBoundedChild(
          [&] {
            if (self && (::setgroups(0, nullptr) != 0 ||
                         ::setresgid(self->group, self->group, self->group) != 0 ||
                         ::setresuid(self->user, self->user, self->user) != 0))
              return std::string("SKIP: cannot become nobody: ") + std::strerror(errno);
            return checkPlace(folder, c, mode);
          },
          10, 1u << 30);
      if (report.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << report.substr(6);
      EXPECT_EQ(report, "") << c.what << ", " << modeName(mode);
    }
  }
}

}  // namespace
}  // namespace console
