/*
 * Walks a chain of symbolic links one step at a time, checking ownership of each link before
 * reading its target. Only the last path component is examined, not links among the parent
 * folders.
 */
#include "console/storage/trusted_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinksFollowed = 40;

fs::path folderOf(const fs::path& file) {
  fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// The link's owner is the running user or the owner of its folder.
bool trusted(const struct stat& link, const fs::path& path) {
  // A folder that cannot be examined makes the link untrusted.
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder {};
  return ::stat(folderOf(path).c_str(), &folder) == 0 && folder.st_uid == link.st_uid;
}

}  // namespace

std::optional<fs::path> followTrustedLinks(const fs::path& path, fs::path& untrusted) {
  fs::path here = path;
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    struct stat status {};
    // A missing or unreadable entry ends the walk without an error, leaving the caller's later use
    // to report it.
    if (::lstat(here.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    if (!trusted(status, here)) {
      untrusted = here;
      return std::nullopt;
    }
    std::error_code error;
    fs::path next = fs::read_symlink(here, error);
    if (error) break;
    // A relative target counts from the link's own folder: "/data/a" pointing to "b" leads to
    // "/data/b".
    here = next.is_absolute() ? next : here.parent_path() / next;
  }
  return here;
}

std::string untrustedLinkText(const fs::path& link) {
  return "lien symbolique d'un autre utilisateur, non suivi : " + link.string();
}

}  // namespace console
