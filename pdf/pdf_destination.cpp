/*
 * Sends the document's bytes straight to standard output, or into a temporary file that a rename
 * puts under the final name. The calls go open, then write for each piece, then commit. Until
 * commit succeeds, descriptor_, temporary_ and reserved_ record what open created, and abandon
 * undoes it from them.
 */
#include "pdf/pdf_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace printpdf {

namespace {

// Far more than one second's prints; past it the folder is refused.
constexpr int kMostAttempts = 1000;

// A write may take only part of the bytes: of 10 offered with 4 taken, the last 6 are offered
// again. An interrupted call is repeated, while a result of 0 counts as failure so the loop cannot
// spin.
bool writeWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string datedFileName(long long when, int attempt) {
  const auto seconds = static_cast<std::time_t>(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("tresovia-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".pdf";
}

// shown_ copies the member place_, not the emptied parameter, which relies on place_ being
// declared first.
PdfDestination::PdfDestination(DestinationKind kind, std::string place, int out)
    : kind_(kind), place_(std::move(place)), shown_(place_), out_(out) {
  if (kind_ == DestinationKind::StandardOutput) shown_ = "la sortie standard";
}

PdfDestination::~PdfDestination() {
  if (!committed_) abandon();
}

// Each step clears its record, so a second call, as from the destructor after a failed commit,
// does nothing. final_ is removed only when reserved, which spares an earlier file at a NamedFile
// place.
void PdfDestination::abandon() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  if (reserved_) ::unlink(final_.c_str());
  reserved_ = false;
}

bool PdfDestination::openTemporary(const std::string& directory) {
  // It lies in the target's directory because rename cannot cross file systems. The 4 below is the
  // length of ".tmp", which follows the replaced X's.
  std::string pattern = directory + "/.tresovia_pdf.XXXXXX.tmp";
  const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  // The document gets the permissions a new file gets, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  descriptor_ = fd;
  temporary_ = pattern;
  return true;
}

bool PdfDestination::open() {
  switch (kind_) {
    case DestinationKind::StandardOutput:
      return true;
    case DestinationKind::NamedFile: {
      final_ = place_;
      std::string directory = std::filesystem::path(place_).parent_path().string();
      return openTemporary(directory.empty() ? "." : directory);
    }
    case DestinationKind::DatedFileInFolder:
      break;
  }
  // Read once, so all tries share one stamp and differ only in their number.
  const long long now = static_cast<long long>(std::time(nullptr));
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string candidate = place_ + "/" + datedFileName(now, attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another number; other errors end the search.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    ::close(fd);
    final_ = candidate;
    shown_ = candidate;
    reserved_ = true;
    if (openTemporary(place_)) return true;
    abandon();
    return false;
  }
  return false;
}

bool PdfDestination::write(std::string_view bytes) {
  return writeWhole(kind_ == DestinationKind::StandardOutput ? out_ : descriptor_, bytes);
}

bool PdfDestination::commit() {
  if (kind_ == DestinationKind::StandardOutput) {
    committed_ = true;
    return true;
  }
  const bool written = ::fsync(descriptor_) == 0 && ::close(descriptor_) == 0;
  descriptor_ = -1;
  // The bytes are synced before the rename, which swaps the name in one step: a reader finds the
  // earlier file or the whole new one.
  if (!written || ::rename(temporary_.c_str(), final_.c_str()) != 0) {
    abandon();
    return false;
  }
  temporary_.clear();
  reserved_ = false;
  committed_ = true;
  return true;
}

}  // namespace printpdf
