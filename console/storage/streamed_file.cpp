#include "console/storage/streamed_file.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/storage/durable_file.h"
#include "console/storage/file_replacement.h"
#include "console/storage/trusted_link.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"

namespace console {

namespace {

// The size of the one buffer: large enough that a refill costs little beside
// the work done on its bytes.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

void StreamedFile::open(const std::filesystem::path& target, const std::string& place) {
  close();
  place_ = place;
  // Another user's link is not followed, for reading either: it could show
  // in the books a file that user may not read.
  std::filesystem::path untrusted;
  if (!followTrustedLinks(target, untrusted))
    throw RunTimeError(ErrorCode::AccessDenied, place + " : " + untrustedLinkText(untrusted));
  off_t size = 0;
  descriptor_ = durable::openRegularFileToRead(target, place, size);
  if (size > static_cast<off_t>(kLargestDataFile)) fail(0);
  buffer_.resize(kBufferSize);
}

void StreamedFile::fail(int error) {
  close();
  throw RunTimeError(error == 0 ? ErrorCode::OutOfMemory : codeForSystemError(error), place_);
}

bool StreamedFile::refill() {
  if (ended_ || descriptor_ < 0) return false;
  position_ = 0;
  filled_ = 0;
  for (;;) {
    ssize_t got = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (got < 0) {
      if (errno == EINTR) {
        // A signal that ends the run ends the reading, not as a file error.
        if (pendingSignal() != 0) {
          close();
          actOnPendingSignal();
        }
        continue;
      }
      fail(errno);
    }
    if (got == 0) {
      ended_ = true;
      return false;
    }
    readSoFar_ += static_cast<std::size_t>(got);
    if (readSoFar_ > kLargestDataFile) fail(0);
    filled_ = static_cast<std::size_t>(got);
    // The piece is cut at the first byte 26: if it stands at index 4 of 10 bytes read, filled_
    // becomes 4 and ended_ prevents another read.
    if (const void* end = std::memchr(buffer_.data(), kEndOfDataByte, filled_)) {
      filled_ = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_.data());
      ended_ = true;
      // With byte 26 first there is nothing to give, and true would let peek return a byte past
      // the data.
      if (filled_ == 0) return false;
    }
    return true;
  }
}

int StreamedFile::takeUntil(std::string_view stops, std::string& out) {
  for (;;) {
    if (position_ >= filled_ && !refill()) return -1;
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + filled_;
    const char* stop = stops.size() == 1
                           ? static_cast<const char*>(std::memchr(
                                 begin, stops.front(), static_cast<std::size_t>(end - begin)))
                           : std::find_first_of(begin, end, stops.begin(), stops.end());
    // memchr gives null when nothing is found, find_first_of gives end; from here both mean end.
    if (stop == nullptr) stop = end;
    out.append(begin, stop);
    position_ += static_cast<std::size_t>(stop - begin);
    // Reaching end only means the buffer ran out, so the loop refills: "ab" then "c," with stop
    // "," appends "abc" and returns the comma.
    if (stop != end) return static_cast<unsigned char>(*stop);
  }
}

void StreamedFile::close() noexcept {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  position_ = 0;
  filled_ = 0;
  readSoFar_ = 0;
  ended_ = false;
}

}  // namespace console
