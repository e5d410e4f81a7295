// Following the running user's links: a chain is followed to what it names,
// relative links from their own folder, up to 40 links; a link that cannot
// be read is where the chain stops.
#include "console/storage/trusted_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/console/storage/library_call_failure.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// Makes lien1 -> lien2 -> ... -> lien<count> -> livre in `folder`, the odd
// links relative, the even ones absolute.
void plantChain(const fs::path& folder, int count) {
  for (int i = 1; i <= count; ++i) {
    const std::string next = i == count ? "livre" : "lien" + std::to_string(i + 1);
    fs::create_symlink(i % 2 == 1 ? fs::path(next) : folder / next,
                       folder / ("lien" + std::to_string(i)));
  }
}

TEST(TrustedLink, AChainIsFollowedToWhatItNamesUpToFortyLinks) {
  struct Case {
    int links;
    std::string end;  // the name in the folder the following ends at
  } cases[] = {
      {0, "livre"},
      {1, "livre"},
      {2, "livre"},
      {40, "livre"},
      // One link more than is followed: the chain stops at its last link,
      // and its use fails there as the system's own following would.
      {41, "lien41"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("livre", "");
    plantChain(dir.path(), c.links);
    const fs::path start = dir.path() / (c.links == 0 ? "livre" : "lien1");
    fs::path untrusted;
    const auto end = followTrustedLinks(start, untrusted);
    ASSERT_TRUE(end.has_value()) << c.links;
    EXPECT_EQ(*end, dir.path() / c.end) << c.links;
    EXPECT_TRUE(untrusted.empty());
  }
}

TEST(TrustedLink, NothingThereIsThePathItself) {
  testing_support::TempDir dir;
  fs::path untrusted;
  EXPECT_EQ(followTrustedLinks(dir.path() / "absent", untrusted), dir.path() / "absent");
}

// A link gone between its lstat and its reading leaves the chain at that
// link, whose use then fails as a missing file, not at its folder.
TEST(TrustedLink, ALinkThatCannotBeReadIsWhereTheChainStops) {
  testing_support::TempDir dir;
  dir.write("livre", "");
  plantChain(dir.path(), 3);
  failLinkReading("lien2", ENOENT);
  fs::path untrusted;
  const auto end = followTrustedLinks(dir.path() / "lien1", untrusted);
  clearLibraryCallFailures();
  EXPECT_EQ(end, dir.path() / "lien2");
  EXPECT_TRUE(untrusted.empty());
}

// A link is followed when the running user owns it or when its folder's
// owner does; any other owner's link is refused by name.
TEST(TrustedLink, ALinkIsTrustedByItsOwnerOrByItsFoldersOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const uid_t me = ::geteuid();
  constexpr uid_t kOther = 65534;
  constexpr uid_t kThird = 65533;
  const struct {
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {me, me, true},      {kOther, me, true},      {kOther, kOther, true},
      {me, kOther, false}, {kThird, kOther, false},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    const fs::path folder = dir.path() / "comptes";
    fs::create_directory(folder);
    testing_support::TempDir target;
    target.write("livre", "");
    fs::create_symlink(target.path() / "livre", folder / "lien");
    ASSERT_EQ(::lchown((folder / "lien").c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    fs::path untrusted;
    const auto end = followTrustedLinks(folder / "lien", untrusted);
    const std::string row = std::to_string(c.folderOwner) + "/" + std::to_string(c.linkOwner);
    if (c.followed) {
      EXPECT_EQ(end, target.path() / "livre") << row;
      EXPECT_TRUE(untrusted.empty()) << row;
    } else {
      EXPECT_EQ(end, std::nullopt) << row;
      EXPECT_EQ(untrusted, folder / "lien") << row;
    }
  }
}

TEST(TrustedLink, TheRefusalNamesTheLink) {
  EXPECT_EQ(untrustedLinkText("/srv/comptes/cb1.dat"),
            "lien symbolique d'un autre utilisateur, non suivi : /srv/comptes/cb1.dat");
}

}  // namespace
}  // namespace console
