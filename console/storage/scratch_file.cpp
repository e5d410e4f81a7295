/*
 * Spools bytes to a nameless temporary file and plays them back to another descriptor. The
 * constructor picks the folder and obtains the descriptor, write appends to it, and copyTo rewinds
 * and streams the content out. Both share one file offset, so all writes belong before the copy.
 */
#include "console/storage/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"

namespace console {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

[[noreturn]] void fail(int error) { throw RunTimeError(codeForSystemError(error), kScratchPlace); }

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file of `folder` with no name: O_TMPFILE, else one made and removed.
int unnamedFileIn(const std::string& folder) {
  int descriptor = durable::openRetrying(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors mean O_TMPFILE is not supported here; any other goes back with errno
  // untouched for the constructor to report.
  if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return descriptor;
  std::string pattern = folder + "/tresovia-XXXXXX";
  descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) ::unlink(pattern.c_str());
  return descriptor;
}

}  // namespace

ScratchFile::ScratchFile() : descriptor_(unnamedFileIn(temporaryFolder())) {
  if (descriptor_ < 0) fail(errno);
}

ScratchFile::~ScratchFile() {
  if (descriptor_ >= 0) durable::closeFile(descriptor_);
}

void ScratchFile::write(std::string_view bytes) {
  if (int error = durable::writeAll(descriptor_, bytes); error != 0) fail(error);
}

int ScratchFile::copyTo(int out) {
  // Writing leaves the offset at the end, where the first read would give 0 and the copy would be
  // empty.
  if (::lseek(descriptor_, 0, SEEK_SET) < 0) fail(errno);
  std::array<char, kPiece> piece{};
  while (true) {
    const ssize_t got = ::read(descriptor_, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) return 0;
    const std::string_view bytes(piece.data(), static_cast<std::size_t>(got));
    if (int error = durable::writeAll(out, bytes); error != 0) return error;
  }
}

}  // namespace console
