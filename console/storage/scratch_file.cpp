#include "console/storage/scratch_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/storage/byte_stream.h"
#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"

namespace console {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

[[noreturn]] void fail(int error) { throw RunTimeError(codeForSystemError(error), kScratchPlace); }

}  // namespace

ScratchFile::ScratchFile() : descriptor_(openUnnamedScratch()) {
  if (descriptor_ < 0) fail(errno);
}

ScratchFile::~ScratchFile() {
  if (descriptor_ >= 0) durable::closeFile(descriptor_);
}

void ScratchFile::write(std::string_view bytes) {
  if (int error = durable::writeAll(descriptor_, bytes); error != 0) fail(error);
}

int ScratchFile::copyTo(int out) {
  if (::lseek(descriptor_, 0, SEEK_SET) < 0) fail(errno);
  std::array<char, kPiece> piece{};
  while (true) {
    // Read through the file layer's table, like every read of a file the
    // programs make; a signal that interrupts it takes no byte, so the read
    // is made again.
    const ssize_t got = durable::readSome(descriptor_, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) return 0;
    const std::string_view bytes(piece.data(), static_cast<std::size_t>(got));
    if (int error = durable::writeAll(out, bytes); error != 0) return error;
  }
}

}  // namespace console
