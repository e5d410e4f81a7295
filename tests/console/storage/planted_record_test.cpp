// What the start of a program does with files planted in its data folder:
// an intent record that names anything but the program's own files and
// temporaries, by their plain names, is followed in nothing (set aside under
// a dated name, the run goes on); the clean-up removes only the running
// user's temporaries of the data files; a followed record obeys the
// read-only rule. A sentinel folder outside the data folder must stay byte
// for byte through every case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/storage/data_folder_start.h"
#include "console/storage/save_unit.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Every entry under `folder`, links not followed: name, then the kind, the
// mode, the owner and the bytes (or the link's text), so that any change at
// all shows.
std::map<std::string, std::string> stateOf(const fs::path& folder) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    std::ostringstream line;
    line << std::oct << status.st_mode << std::dec << " " << status.st_uid << " ";
    if (S_ISLNK(status.st_mode)) {
      line << "-> " << fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(status.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      line << in.rdbuf();
    }
    state[fs::relative(entry.path(), folder).string()] = line.str();
  }
  return state;
}

// One rename line of a record: "LENGTH:TEMPORARY LENGTH:TARGET".
std::string renameLine(const std::string& temporary, const std::string& target) {
  return std::to_string(temporary.size()) + ":" + temporary + " " + std::to_string(target.size()) +
         ":" + target + "\n";
}

std::string recordOf(const std::vector<std::pair<std::string, std::string>>& renames) {
  std::string record = "TRESOVIA sauvegarde 1\n";
  for (const auto& [temporary, target] : renames) record += renameLine(temporary, target);
  return record + "fin\n";
}

class PlantedRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(data());
    fs::create_directory(outside());
    plant(data() / "banq.dat", "Ma SARL\r\n");
    plant(data() / "compte.dat", "Caisse\r\n");
    plant(outside() / "secret", "à garder\n");
    plant(outside() / ".secret.aaaaaaaa.tmp", "remplacement\n");
    fs::create_directory(outside() / ".V.ffffffff.tmp");
  }

  fs::path data() const { return root.path() / "donnees"; }
  fs::path outside() const { return root.path() / "V"; }

  static void plant(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // A start of tresovia in the data folder: the lock is taken and given back.
  std::string start(int& status) const {
    std::ostringstream err;
    status = 0;
    std::optional<DataFolderLock> lock = startInDataFolder(data(), "tresovia", err, status);
    return err.str();
  }

  testing_support::TempDir root;
};

struct PlantedCase {
  const char* what;
  std::string record;
  const char* cause;
};

TEST_F(PlantedRecordTest, ARecordReachingOutsideTheFolderIsSetAsideAndTouchesNothing) {
  const std::string v = outside().string();
  fs::create_symlink(outside(), data() / "lien");
  const std::vector<PlantedCase> cases = {
      {"absolute paths", recordOf({{v + "/.secret.aaaaaaaa.tmp", v + "/secret"}}),
       "chemin hors du dossier"},
      {"paths going up", recordOf({{"../V/.secret.aaaaaaaa.tmp", "../V/secret"}}),
       "chemin hors du dossier"},
      {"paths through a link to another folder",
       recordOf({{"lien/.secret.aaaaaaaa.tmp", "lien/secret"}}), "chemin hors du dossier"},
      {"a folder beside a folder", recordOf({{"../.V.ffffffff.tmp", "../V"}}),
       "chemin hors du dossier"},
      {"a file of no data file's name", recordOf({{".lien.aaaaaaaa.tmp", "lien"}}),
       "fichier hors de la liste des données"},
  };
  const auto outsideBefore = stateOf(outside());
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.what);
    plant(data() / kIntentRecordName, c.record);
    plant(data() / ".lien.aaaaaaaa.tmp", "remplacement\n");
    const auto dataBefore = stateOf(data());
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << "the run goes on";
    EXPECT_NE(said.find(std::string("tresovia : sauvegarde interrompue non suivie (") + c.cause +
                        ") : mise de côté dans sauvegarde-en-cours-ecartee-"),
              std::string::npos)
        << said;
    EXPECT_EQ(stateOf(outside()), outsideBefore);
    // The data folder holds what it held, the record under its new name.
    auto dataAfter = stateOf(data());
    std::string setAside;
    for (const auto& [name, unused] : dataAfter)
      if (name.rfind("sauvegarde-en-cours-ecartee-", 0) == 0) setAside = name;
    ASSERT_FALSE(setAside.empty());
    EXPECT_EQ(dataAfter[setAside], dataBefore.at(kIntentRecordName));
    dataAfter.erase(setAside);
    auto expected = dataBefore;
    expected.erase(kIntentRecordName);
    EXPECT_EQ(dataAfter, expected);
    fs::remove(data() / setAside);
    fs::remove(data() / ".lien.aaaaaaaa.tmp");
  }
}

// The planted temporary sits in the data folder under the right name, but
// is no regular file of the running user's alone: renaming it would turn
// banq.dat into a link to elsewhere (which the next save would overwrite),
// into a folder, or into a second name of a file outside.
TEST_F(PlantedRecordTest, ATemporaryThatIsNoFileOfTheUsersOwnIsNotRenamed) {
  const std::string temporary = ".banq.dat.aaaaaaaa.tmp";
  struct Kind {
    const char* what;
    void (*make)(const fs::path& temporary, const fs::path& outside);
    const char* cause;
  };
  const std::vector<Kind> kinds = {
      {"a symbolic link",
       [](const fs::path& t, const fs::path& o) { fs::create_symlink(o / "secret", t); },
       "temporaire qui n'est pas un fichier"},
      {"a hard link of a file outside",
       [](const fs::path& t, const fs::path& o) { fs::create_hard_link(o / "secret", t); },
       "temporaire à plusieurs liens"},
      {"a folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); },
       "temporaire qui n'est pas un fichier"},
  };
  const auto outsideBefore = stateOf(outside());
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    kind.make(data() / temporary, outside());
    PlantedRecordTest::plant(data() / kIntentRecordName, recordOf({{temporary, "banq.dat"}}));
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << "never a block that only hand work clears: " << said;
    EXPECT_NE(said.find(kind.cause), std::string::npos) << said;
    EXPECT_EQ(stateOf(outside()), outsideBefore);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data() / "banq.dat")));
    std::ifstream in(data() / "banq.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "Ma SARL\r\n");
    fs::remove_all(data() / temporary);
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("sauvegarde-en-cours-ecartee-", 0) == 0)
        fs::remove(entry.path());
  }
}

// An intent record the start does not follow is told with its cause and
// what became of it, and no file is touched: a folder in its place, a
// record of two links, a record larger than any save writes.
TEST_F(PlantedRecordTest, ARecordNotFollowedIsToldWithItsCause) {
  struct Case {
    const char* cause;
    void (*make)(const fs::path& record);
  };
  const Case cases[] = {
      {"enregistrement qui n'est pas un fichier",
       [](const fs::path& record) { fs::create_directory(record); }},
      {"enregistrement à plusieurs liens",
       [](const fs::path& record) {
         PlantedRecordTest::plant(record, "x");
         fs::create_hard_link(record, record.parent_path().parent_path() / "lien");
       }},
      {"enregistrement trop grand",
       [](const fs::path& record) { PlantedRecordTest::plant(record, std::string(2 << 20, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    c.make(data() / kIntentRecordName);
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(
        said.rfind(std::string("tresovia : sauvegarde interrompue non suivie (") + c.cause + ") : ",
                   0),
        0u)
        << said;
    const bool setAside = said.find("mise de côté dans ") != std::string::npos;
    EXPECT_TRUE(setAside ||
                said.find(std::string(kIntentRecordName) + " laissé tel quel") != std::string::npos)
        << said;
    EXPECT_NE(said.find(", aucun fichier touché\n"), std::string::npos) << said;
    std::ifstream in(data() / "banq.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "Ma SARL\r\n");
    fs::remove_all(data() / kIntentRecordName);
    fs::remove(root.path() / "lien");
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("sauvegarde-en-cours-ecartee-", 0) == 0)
        fs::remove_all(entry.path());
  }
}

// In a folder others may write (mode 1777), an unprivileged user plants a
// record and a temporary of his own: root's start must not do for him the
// replacement of root's file that the system refuses him.
TEST_F(PlantedRecordTest, AnotherUsersRecordOrTemporaryIsNotFollowedByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  ASSERT_EQ(::chmod(data().c_str(), 01777), 0);
  const std::string temporary = ".banq.dat.aaaaaaaa.tmp";
  for (bool recordOfOther : {true, false}) {
    SCOPED_TRACE(recordOfOther ? "his record" : "root's record, his temporary");
    PlantedRecordTest::plant(data() / temporary, "à lui\r\n");
    PlantedRecordTest::plant(data() / kIntentRecordName, recordOf({{temporary, "banq.dat"}}));
    ASSERT_EQ(::chown((data() / temporary).c_str(), kNobody, kNobody), 0);
    if (recordOfOther) {
      ASSERT_EQ(::chown((data() / kIntentRecordName).c_str(), kNobody, 0), 0);
    }
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find(recordOfOther ? "enregistrement d'un autre utilisateur"
                                      : "temporaire d'un autre utilisateur"),
              std::string::npos)
        << said;
    std::ifstream in(data() / "banq.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "Ma SARL\r\n");
    // His file is his: the clean-up leaves it too.
    EXPECT_TRUE(fs::exists(data() / temporary));
    fs::remove(data() / temporary);
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("sauvegarde-en-cours-ecartee-", 0) == 0)
        fs::remove(entry.path());
  }
}

// The clean-up removes the running user's temporaries of the data files and
// of the intent record, and nothing else of the same shape.
TEST_F(PlantedRecordTest, TheCleanUpRemovesOnlyItsOwnTemporaries) {
  const std::vector<std::string> own = {".banq.dat.k3x9a0qz.tmp", ".cb12.dat.00000000.tmp",
                                        "..sauvegarde-en-cours.abcdefgh.tmp"};
  const std::vector<std::string> foreign = {".rapport.odt.ffffffff.tmp", ".notes.txt.12345678.tmp",
                                            ".lien.aaaaaaaa.tmp"};
  for (const std::string& name : own) PlantedRecordTest::plant(data() / name, "x");
  for (const std::string& name : foreign) PlantedRecordTest::plant(data() / name, "garde");
  std::vector<std::string> kept = foreign;
  if (::geteuid() == 0) {
    PlantedRecordTest::plant(data() / ".compte.dat.abcdefgh.tmp", "à un autre");
    ASSERT_EQ(::chown((data() / ".compte.dat.abcdefgh.tmp").c_str(), kNobody, kNobody), 0);
    kept.push_back(".compte.dat.abcdefgh.tmp");
  }
  int status = 0;
  EXPECT_EQ(start(status), "");
  EXPECT_EQ(status, 0);
  for (const std::string& name : own) EXPECT_FALSE(fs::exists(data() / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(data() / name)) << name;
}

// A planted append record (the record that truncates month files back after
// an interrupted append) reaches nothing outside the folder either: a link
// in the place of a month file is not followed, a name outside the data
// files' list is not touched, and another user's record is not read.
TEST_F(PlantedRecordTest, AnAppendRecordTruncatesNothingOutsideTheFolder) {
  const std::string body =
      "TRESOVIA ajout 2\n7:cb3.dat 1 2 2 2 1 0 1 0:\n6:secret 1 2 2 2 1 0 1 0:\n";
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a, the record's end
  for (char byte : body) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
  const std::string record = body + "fin " + std::to_string(hash) + "\n";
  fs::create_symlink(outside() / "secret", data() / "cb3.dat");
  fs::create_symlink(outside() / "secret", data() / "secret");
  const auto outsideBefore = stateOf(outside());
  for (bool recordOfOther : {false, true}) {
    SCOPED_TRACE(recordOfOther ? "another user's record" : "the user's own record");
    if (recordOfOther && ::geteuid() != 0) continue;
    PlantedRecordTest::plant(data() / ".ajout-en-cours", record);
    if (recordOfOther) {
      ASSERT_EQ(::chown((data() / ".ajout-en-cours").c_str(), kNobody, kNobody), 0);
    }
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(stateOf(outside()), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(data() / "cb3.dat"));
    // Another user's file is none of this program's: it stays as it is;
    // the user's own is set aside.
    EXPECT_EQ(fs::exists(data() / ".ajout-en-cours"), recordOfOther);
    EXPECT_EQ(said.find("ajout interrompu non suivi") != std::string::npos, !recordOfOther) << said;
    fs::remove(data() / ".ajout-en-cours");
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("ajout-en-cours-ecarte-", 0) == 0)
        fs::remove(entry.path());
  }
}

// A record that may be followed is finished under the read-only rule of the
// saves: in a folder without a single write bit, root's start does not do
// the renames a save by root would be refused; it says so and ends with
// status 4, and a later start in the folder made writable finishes it.
TEST_F(PlantedRecordTest, ARecordInAReadOnlyFolderIsNotFinishedEvenByRoot) {
  PlantedRecordTest::plant(data() / ".banq.dat.k3j9x0qa.tmp", "Nouvelle SA\r\n");
  PlantedRecordTest::plant(data() / ".compte.dat.a1b2c3d4.tmp", "Banque\r\n");
  PlantedRecordTest::plant(data() / kIntentRecordName,
                           recordOf({{".banq.dat.k3j9x0qa.tmp", "banq.dat"},
                                     {".compte.dat.a1b2c3d4.tmp", "compte.dat"}}));
  ASSERT_EQ(::chmod(data().c_str(), 0555), 0);
  const auto before = stateOf(data());
  int status = 0;
  const std::string said = start(status);
  EXPECT_EQ(status, kExitUnfinishedSave);
  EXPECT_EQ(said, "tresovia : sauvegarde interrompue non achevée : Accès refusé (banq.dat)\n");
  EXPECT_EQ(stateOf(data()), before);
  ASSERT_EQ(::chmod(data().c_str(), 0755), 0);
  EXPECT_EQ(start(status), "");
  EXPECT_EQ(status, 0);
  std::ifstream in(data() / "compte.dat", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "Banque\r\n");
  EXPECT_FALSE(fs::exists(data() / kIntentRecordName));
}

// Each rename a record may not do, and a record that cannot be read, is
// told in one whole line with its cause and the record's new name; the
// books stay as they were.
TEST_F(PlantedRecordTest, EachRecordNotFollowedIsToldWholeWithItsCause) {
  const std::string backup = "sauvegarde-20270101-120000";
  const std::string backupTemporary = "." + backup + ".aaaaaaaa.tmp";
  struct Case {
    const char* cause;
    std::vector<std::pair<std::string, std::string>> renames;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"temporaire d'un autre fichier",
       {{".compte.dat.aaaaaaaa.tmp", "banq.dat"}},
       [&] { plant(data() / ".compte.dat.aaaaaaaa.tmp", "remplacement\n"); }},
      {"temporaire qui n'est pas un dossier",
       {{backupTemporary, backup}},
       [&] { plant(data() / backupTemporary, "pas un dossier\n"); }},
      {"sauvegarde déjà présente",
       {{backupTemporary, backup}},
       [&] {
         fs::create_directory(data() / backupTemporary);
         fs::create_directory(data() / backup);
       }},
      {"enregistrement illisible",
       {{".banq.dat.aaaaaaaa.tmp", "banq.dat"}},
       [&] {
         plant(data() / ".banq.dat.aaaaaaaa.tmp", "remplacement\n");
         injectFileFailure(FileCall::Read, 1, EIO);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    const std::string record = recordOf(c.renames);
    plant(data() / kIntentRecordName, record);
    c.make();
    int status = 0;
    const std::string said = start(status);
    clearFileFailure();
    EXPECT_EQ(status, 0) << said;
    std::string setAside;
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("sauvegarde-en-cours-ecartee-", 0) == 0)
        setAside = entry.path().filename().string();
    ASSERT_FALSE(setAside.empty()) << said;
    EXPECT_EQ(said, std::string("tresovia : sauvegarde interrompue non suivie (") + c.cause +
                        ") : mise de côté dans " + setAside + ", aucun fichier touché\n");
    auto bytesOf = [](const fs::path& path) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      return bytes.str();
    };
    EXPECT_EQ(bytesOf(data() / setAside), record);
    EXPECT_EQ(bytesOf(data() / "banq.dat"), "Ma SARL\r\n");
    EXPECT_EQ(bytesOf(data() / "compte.dat"), "Caisse\r\n");
    for (const std::string& name :
         {setAside, backup, backupTemporary, std::string(".compte.dat.aaaaaaaa.tmp"),
          std::string(".banq.dat.aaaaaaaa.tmp")})
      fs::remove_all(data() / name);
  }
}

// A record of up to 1 MiB is read and judged by its bytes; one byte more is
// larger than any save writes, and is not read at all.
TEST_F(PlantedRecordTest, ARecordIsReadUpTo1MiB) {
  const struct {
    std::size_t size;
    const char* cause;
  } cases[] = {
      {std::size_t{1} << 20, "enregistrement incomplet ou abîmé"},
      {(std::size_t{1} << 20) + 1, "enregistrement trop grand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    plant(data() / kIntentRecordName, std::string(c.size, 'x'));
    int status = 0;
    const std::string said = start(status);
    EXPECT_EQ(status, 0) << said;
    std::string setAside;
    for (const fs::directory_entry& entry : fs::directory_iterator(data()))
      if (entry.path().filename().string().rfind("sauvegarde-en-cours-ecartee-", 0) == 0)
        setAside = entry.path().filename().string();
    ASSERT_FALSE(setAside.empty()) << said;
    EXPECT_EQ(said, std::string("tresovia : sauvegarde interrompue non suivie (") + c.cause +
                        ") : mise de côté dans " + setAside + ", aucun fichier touché\n");
    EXPECT_EQ(fs::file_size(data() / setAside), c.size);
    fs::remove(data() / setAside);
  }
}

}  // namespace
}  // namespace console
