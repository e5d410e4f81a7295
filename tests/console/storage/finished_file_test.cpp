// A finished output put in place: what it refuses to replace (and leaves as
// it was), the names it takes, and what a failure or a kill at each of its
// system calls leaves once the next output in that folder has run.
#include "console/storage/finished_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr uid_t kNobody = 65534;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// What a file is, as a sentinel is checked: its bytes, identity, kind and time.
struct Sentinel {
  explicit Sentinel(const fs::path& path) : path_(path) {
    EXPECT_EQ(::lstat(path.c_str(), &before_), 0) << path;
    if (S_ISREG(before_.st_mode)) bytes_ = slurp(path);
  }
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void expectUnchanged(const std::string& what) const {
    struct stat now {};
    ASSERT_EQ(::lstat(path_.c_str(), &now), 0) << what << ": " << path_ << " is gone";
    EXPECT_EQ(now.st_ino, before_.st_ino) << what;
    EXPECT_EQ(now.st_dev, before_.st_dev) << what;
    EXPECT_EQ(now.st_mode, before_.st_mode) << what;
    EXPECT_EQ(now.st_rdev, before_.st_rdev) << what;
    EXPECT_EQ(now.st_mtim.tv_sec, before_.st_mtim.tv_sec) << what;
    EXPECT_EQ(now.st_mtim.tv_nsec, before_.st_mtim.tv_nsec) << what;
    if (S_ISREG(before_.st_mode)) {
      EXPECT_EQ(slurp(path_), bytes_) << what;
    }
  }

 private:
  fs::path path_;
  struct stat before_ {};
  std::string bytes_;
};

// Writes "%PDF" to `target` through the primitive; the refusal's text, or
// empty when it was written.
std::string writeOutput(const fs::path& target, const fs::path& dataFolder) {
  try {
    FinishedFile file;
    file.open(target, dataFolder, target.string());
    file.write("%PDF");
    file.finish();
    return "";
  } catch (const OutputRefused& e) {
    return e.what();
  }
}

void makeSocket(const fs::path& path) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(s);
}

TEST(FinishedFile, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& target, const TempDir& devices)> plant;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& t, const TempDir&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); },
       "c'est un tube nommé, non remplacé"},
      {"a folder", [](const fs::path& t, const TempDir&) { fs::create_directory(t); },
       "c'est un dossier, non remplacé"},
      {"a socket", [](const fs::path& t, const TempDir&) { makeSocket(t); },
       "c'est une socket, non remplacée"},
      {"a link to /dev/null",
       [](const fs::path& t, const TempDir& d) {
         fs::create_symlink(testing_support::deviceForTest(d, "null"), t);
       },
       "c'est un périphérique, non remplacé"},
      {"a link to /dev/full",
       [](const fs::path& t, const TempDir& d) {
         fs::create_symlink(testing_support::deviceForTest(d, "full"), t);
       },
       "c'est un périphérique, non remplacé"},
      {"a link to a folder",
       [](const fs::path& t, const TempDir&) {
         fs::create_symlink(t.parent_path().parent_path(), t);
       },
       "c'est un dossier, non remplacé"},
      // 41 links: one more than is followed, the last one's own file unseen.
      {"a chain of links longer than is followed",
       [](const fs::path& t, const TempDir&) {
         const fs::path outer = t.parent_path().parent_path();
         std::ofstream(outer / "fin") << "x";
         fs::create_symlink(outer / "l1", t);
         for (int i = 1; i < 40; ++i)
           fs::create_symlink(outer / ("l" + std::to_string(i + 1)),
                              outer / ("l" + std::to_string(i)));
         fs::create_symlink(outer / "fin", outer / "l40");
       },
       "trop de liens symboliques à suivre"},
  };
  for (const Case& c : cases) {
    TempDir outer, devices;
    const fs::path folder = outer.path() / "sorties";
    fs::create_directory(folder);
    const fs::path target = folder / "sortie.pdf";
    c.plant(target, devices);
    const Sentinel planted(target);
    const fs::path followed = fs::is_symlink(target) ? fs::read_symlink(target) : target;
    const Sentinel behind(followed);
    EXPECT_EQ(writeOutput(target, folder), c.refusal) << c.what;
    planted.expectUnchanged(c.what);
    behind.expectUnchanged(c.what);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"sortie.pdf"}) << c.what;
  }
}

TEST(FinishedFile, ADataFileIsRefusedByItsNameAndByItsIdentity) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& books, const fs::path& elsewhere)> target;
  };
  const std::vector<Case> cases = {
      {"its name in the data folder",
       [](const fs::path& b, const fs::path&) { return b / "cb3.dat"; }},
      {"a data file's name elsewhere",
       [](const fs::path&, const fs::path& e) { return e / "ttgan.dat"; }},
      {"the append record's name",
       [](const fs::path& b, const fs::path&) { return b / ".ajout-en-cours"; }},
      {"a link to it",
       [](const fs::path& b, const fs::path& e) {
         fs::create_symlink(b / "cb3.dat", e / "lien.pdf");
         return e / "lien.pdf";
       }},
      {"a hard link to it in another folder",
       [](const fs::path& b, const fs::path& e) {
         fs::create_hard_link(b / "cb3.dat", e / "copie.pdf");
         return e / "copie.pdf";
       }},
      {"a hard link to it in the data folder",
       [](const fs::path& b, const fs::path&) {
         fs::create_hard_link(b / "cb3.dat", b / "copie.pdf");
         return b / "copie.pdf";
       }},
  };
  for (const Case& c : cases) {
    TempDir books, elsewhere;
    books.write("cb3.dat", "\"1\",\"Loyer\",\"\",\"500\",\"D\",\"01/03\"\r\n");
    const Sentinel month(books.path() / "cb3.dat");
    const fs::path target = c.target(books.path(), elsewhere.path());
    EXPECT_EQ(writeOutput(target, books.path()),
              "c'est un fichier des données de la comptabilité, non remplacé")
        << c.what;
    month.expectUnchanged(c.what);
  }
}

// A link of another user's in a folder root writes to is never followed; the
// running user's own link, and one of the folder's owner, are.
TEST(FinishedFile, OnlyATrustedLinkIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  struct Case {
    const char* what;
    uid_t linkOwner;
    uid_t folderOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in root's folder", kNobody, 0, false},
      {"root's own link", 0, 0, true},
      {"the folder owner's link", kNobody, kNobody, true},
  };
  for (const Case& c : cases) {
    TempDir shared, outside;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.path().c_str(), c.folderOwner, c.folderOwner), 0);
    outside.write("rootonly.conf", "secret=1\n");
    ASSERT_EQ(::chmod((outside.path() / "rootonly.conf").c_str(), 0600), 0);
    const fs::path link = shared.path() / "rapport.pdf";
    fs::create_symlink(outside.path() / "rootonly.conf", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const Sentinel conf(outside.path() / "rootonly.conf");
    const std::string refusal = writeOutput(link, shared.path());
    if (c.followed) {
      EXPECT_EQ(refusal, "") << c.what;
      EXPECT_EQ(Sentinel::slurp(outside.path() / "rootonly.conf"), "%PDF") << c.what;
    } else {
      EXPECT_EQ(refusal, "lien symbolique d'un autre utilisateur, non suivi : " + link.string())
          << c.what;
      conf.expectUnchanged(c.what);
      EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    }
  }
}

TEST(FinishedFile, NamesUpToTheSystemsLimitAreWritten) {
  TempDir dir;
  std::vector<std::string> names;
  for (std::size_t length : {5u, 200u, 233u, 234u, 241u, 250u, 255u})
    names.push_back(std::string(length - 4, 'a') + ".pdf");
  // 2-byte characters up to 254 bytes: the temporary's name is cut between two.
  std::string accented;
  while (accented.size() + 2 <= 250) accented += "é";
  names.push_back(accented + ".pdf");
  // The same shifted by one byte, so that the cut falls inside a character
  // whichever the length the temporary keeps.
  names.push_back("a" + accented.substr(2) + ".pdf");
  for (const std::string& name : names) {
    EXPECT_EQ(writeOutput(dir.path() / name, dir.path()), "") << name.size();
    EXPECT_EQ(Sentinel::slurp(dir.path() / name), "%PDF") << name.size();
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name}) << name.size();
    fs::remove(dir.path() / name);
  }
  for (std::size_t length : {1u, 100u, 254u, 255u, 300u}) {
    const std::string temporary = outputTemporaryNameFor(std::string(length, 'x'));
    EXPECT_LE(temporary.size(), 255u) << length;
    EXPECT_TRUE(isOutputTemporaryName(temporary)) << temporary;
  }
  // A cut never splits a character.
  const std::string cut = outputTemporaryNameFor(accented + accented);
  EXPECT_EQ(cut.size() % 2, (1 + 1 + 8 + kOutputTemporaryEnding.size()) % 2) << cut;
}

TEST(FinishedFile, ADatedNameIsTakenOnlyByTheFinishedFileAndNeverFromAnother) {
  TempDir dir;
  dir.write("pris.pdf", "earlier");
  const Sentinel earlier(dir.path() / "pris.pdf");
  FinishedFile file;
  file.openInFolder(dir.path(), "pris.pdf", "dossier");
  file.write("%PDF");
  // Until it is finished, the document holds no name but its temporary's.
  const std::set<std::string> during = namesIn(dir.path());
  EXPECT_EQ(during.size(), 2u);
  EXPECT_FALSE(file.finishUnderNewName("pris.pdf"));
  earlier.expectUnchanged("a name taken");
  EXPECT_TRUE(file.finishUnderNewName("nouveau.pdf"));
  EXPECT_EQ(dir.read("nouveau.pdf"), "%PDF");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"nouveau.pdf", "pris.pdf"}));
}

// A temporary left by a killed run goes with the next output in that
// folder; one being written by a run still going is left, and so is one
// with a second name, which is named.
TEST(FinishedFile, TheNextOutputRemovesOnlyWhatAKilledRunLeft) {
  TempDir dir, outside;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FinishedFile file;
    file.open(dir.path() / "tue.pdf", dir.path(), "tue.pdf");
    file.write("%PDF");
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(namesIn(dir.path()).size(), 1u);
  const std::string killed = *namesIn(dir.path()).begin();
  EXPECT_TRUE(isOutputTemporaryName(killed)) << killed;

  outside.write("sentinelle", "ne pas toucher");
  const std::string shared = outputTemporaryNameFor("partage.pdf");
  fs::create_hard_link(outside.path() / "sentinelle", dir.path() / shared);
  const Sentinel sentinel(outside.path() / "sentinelle");

  FinishedFile running;
  running.open(dir.path() / "en-cours.pdf", dir.path(), "en-cours.pdf");
  EXPECT_EQ(running.leftTemporaries(), std::vector<std::string>{shared});
  const std::string runningName = running.temporary().filename().string();
  FinishedFile next;
  next.open(dir.path() / "suivant.pdf", dir.path(), "suivant.pdf");
  EXPECT_EQ(next.leftTemporaries(), std::vector<std::string>{shared});
  EXPECT_EQ(namesIn(dir.path()),
            (std::set<std::string>{shared, runningName, next.temporary().filename().string()}));
  running.write("%PDF");
  running.finish();
  EXPECT_EQ(dir.read("en-cours.pdf"), "%PDF");
  sentinel.expectUnchanged("a temporary with a second name");
  EXPECT_EQ(leftTemporaryText(shared),
            "fichier temporaire à plusieurs liens laissé tel quel : " + shared);
}

// Each system call of an output, failing: the old file stays whole and no
// temporary is left.
TEST(FinishedFile, AFailingCallLeavesTheOldFileAndNoTemporary) {
  const FileCall calls[] = {FileCall::Open,      FileCall::Lock,  FileCall::Chmod, FileCall::Write,
                            FileCall::FileFlush, FileCall::Close, FileCall::Rename};
  for (FileCall call : calls) {
    TempDir dir;
    dir.write("rapport.pdf", "ancien");
    injectFileFailure(call, 1, EIO);
    bool failed = false;
    try {
      FinishedFile file;
      file.open(dir.path() / "rapport.pdf", dir.path(), "rapport.pdf");
      file.write("nouveau");
      file.finish();
    } catch (const RunTimeError& e) {
      failed = true;
      EXPECT_EQ(e.place, "rapport.pdf");
    }
    const bool struck = injectedFileFailure(call) == 0;
    clearFileFailure();
    EXPECT_TRUE(failed && struck) << static_cast<int>(call);
    EXPECT_EQ(dir.read("rapport.pdf"), "ancien") << static_cast<int>(call);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"rapport.pdf"}) << static_cast<int>(call);
  }
}

// However an output ends, each of its descriptors is closed once: a number
// the system gives again to a file opened after it stays that file's, and no
// later step of the output (its destructor, the next open) closes it.
TEST(FinishedFile, ADescriptorReleasedIsNeverClosedAgain) {
  struct Ending {
    const char* what;
    std::function<void(FinishedFile&, const fs::path&)> run;
  };
  const auto named = [](FinishedFile& file, const fs::path& folder) {
    file.open(folder / "rapport.pdf", folder, "rapport.pdf");
    file.write("%PDF");
  };
  const auto failing = [named](FileCall call) {
    return [named, call](FinishedFile& file, const fs::path& folder) {
      injectFileFailure(call, 1, EIO);
      try {
        named(file, folder);
        file.finish();
      } catch (const RunTimeError&) {
      }
      clearFileFailure();
    };
  };
  const std::vector<Ending> endings = {
      {"finished",
       [named](FinishedFile& f, const fs::path& d) {
         named(f, d);
         f.finish();
       }},
      {"finished under a fresh name",
       [](FinishedFile& f, const fs::path& d) {
         f.openInFolder(d, "daté.pdf", "dossier");
         f.write("%PDF");
         ASSERT_TRUE(f.finishUnderNewName("daté.pdf"));
       }},
      {"abandoned",
       [named](FinishedFile& f, const fs::path& d) {
         named(f, d);
         f.abandon();
       }},
      {"a write failing", failing(FileCall::Write)},
      {"a flush failing", failing(FileCall::FileFlush)},
      {"a close failing", failing(FileCall::Close)},
  };
  for (const Ending& ending : endings) {
    TempDir dir;
    std::vector<int> later;
    {
      FinishedFile file;
      ending.run(file, dir.path());
      // The lowest numbers free are those the output let go of.
      for (int i = 0; i < 4; ++i) later.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
      file.open(dir.path() / "suivant.pdf", dir.path(), "suivant.pdf");
      file.abandon();
    }
    for (const int fd : later) {
      EXPECT_NE(::fcntl(fd, F_GETFD), -1) << ending.what << ": descriptor " << fd << " closed";
      ::close(fd);
    }
  }
}

// With standard input closed the look at a killed run's temporary opens it
// on descriptor 0, a descriptor like any other: the temporary goes, and the
// descriptor is given back.
TEST(FinishedFile, AKilledRunsTemporaryGoesWithStandardInputClosed) {
  TempDir dir;
  const std::string killed = outputTemporaryNameFor("tue.pdf");
  dir.write(killed, "%PDF");
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::close(0), 0);
  const std::vector<std::string> left = removeStaleOutputTemporaries(dir.path());
  const bool zeroReleased = ::fcntl(0, F_GETFD) == -1;
  ASSERT_EQ(::dup2(savedInput, 0), 0);
  ::close(savedInput);
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(zeroReleased);
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{});
}

// With standard input closed the temporary gets descriptor 0, a descriptor
// like any other: the output is written and put in place under either kind
// of name, and the descriptor is given back.
TEST(FinishedFile, AnOutputOnDescriptorZeroIsWrittenAndReleased) {
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  for (const bool dated : {false, true}) {
    TempDir dir;
    ASSERT_EQ(::close(0), 0);
    bool zeroTaken = false;
    std::string failure;
    try {
      FinishedFile file;
      // What an earlier call of the caller left: the output reads errno
      // only after a call of its own failed.
      errno = EEXIST;
      if (dated) {
        file.openInFolder(dir.path(), "daté.pdf", "dossier");
      } else {
        file.open(dir.path() / "rapport.pdf", dir.path(), "rapport.pdf");
      }
      zeroTaken = ::fcntl(0, F_GETFD) != -1;
      file.write("%PDF");
      if (dated) {
        file.finishUnderNewName("rapport.pdf");
      } else {
        file.finish();
      }
    } catch (const RunTimeError& e) {
      failure = e.what();
    }
    const bool zeroReleased = ::fcntl(0, F_GETFD) == -1;
    ASSERT_EQ(::dup2(savedInput, 0), 0);
    EXPECT_TRUE(zeroTaken) << dated;
    EXPECT_EQ(failure, "") << dated;
    EXPECT_TRUE(zeroReleased) << dated;
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"rapport.pdf"}) << dated;
    EXPECT_EQ(dir.read("rapport.pdf"), "%PDF") << dated;
  }
  ::close(savedInput);
}

// A kill at each call of an output, then the next output in that folder:
// the target is the old file or the whole new one, and nothing else is left.
TEST(FinishedFile, AKillAtEachCallLeavesNothingOnceTheNextOutputRan) {
  const FileCall calls[] = {FileCall::Open,   FileCall::Lock,        FileCall::Chmod,
                            FileCall::Write,  FileCall::FileFlush,   FileCall::Close,
                            FileCall::Rename, FileCall::FolderFlush, FileCall::Remove};
  int kills = 0;
  for (FileCall call : calls) {
    for (int occurrence = 1;; ++occurrence) {
      TempDir dir;
      dir.write("rapport.pdf", "ancien");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        injectFileFailure(call, occurrence, kKillAtCall);
        FinishedFile file;
        file.open(dir.path() / "rapport.pdf", dir.path(), "rapport.pdf");
        file.write("nouveau");
        file.finish();
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const std::string now = dir.read("rapport.pdf");
      EXPECT_TRUE(now == "ancien" || now == "nouveau") << now;
      FinishedFile next;
      next.open(dir.path() / "autre.pdf", dir.path(), "autre.pdf");
      next.abandon();
      EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"rapport.pdf"})
          << static_cast<int>(call) << " #" << occurrence;
      if (!WIFSIGNALED(status)) break;
      ++kills;
    }
  }
  std::cout << "[ kills    ] " << kills << " kills of a finished output's calls\n";
  // Every call but the removal happens at least once on the way.
  EXPECT_GE(kills, 8);
}

// Once an output is placed, or abandoned after a failure, its temporary's
// name is no longer its own: a file another program then puts under that
// name is left as it is when the output goes away.
TEST(FinishedFile, ATemporaryNameIsNeverRemovedOnceTheOutputLeftIt) {
  const struct {
    const char* what;
    int renameError;  // 0: the output is put in place
  } cases[] = {{"placed", 0}, {"failed at its rename", EIO}};
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path target = dir.path() / "etat.pdf";
    std::string temporary;
    {
      FinishedFile file;
      file.open(target, dir.path(), "etat.pdf");
      file.write("%PDF");
      const std::set<std::string> names = namesIn(dir.path());
      ASSERT_EQ(names.size(), 1u) << c.what;
      temporary = *names.begin();
      if (c.renameError == 0) {
        file.finish();
      } else {
        injectFileFailure(FileCall::Rename, 1, c.renameError);
        EXPECT_THROW(file.finish(), RunTimeError) << c.what;
        clearFileFailure();
      }
      dir.write(temporary, "autre");
    }
    EXPECT_EQ(Sentinel::slurp(dir.path() / temporary), "autre") << c.what;
  }
}

}  // namespace
}  // namespace console
