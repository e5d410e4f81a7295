/*
 * Turns text written with << into writes on a descriptor. MessageStream forwards to either a plain
 * std::ostream or a DescriptorMessages, which builds its buffer and stream on first use and keeps
 * them until it ends. Bytes wait in the buffer's array until it fills, a flush comes, or, for
 * EachWrite, the current insertion ends. A failed write surfaces as the stream's error state,
 * which good() and operator bool report.
 */
#include "console/storage/message_stream.h"

#include <unistd.h>

#include <streambuf>
#include <string_view>

#include "console/storage/byte_stream.h"

namespace console {

// A stream buffer on a descriptor: its bytes kept in a small array and
// written whole at each flush, or when the array is full.
class DescriptorMessages::Buffer final : public std::streambuf {
 public:
  explicit Buffer(int descriptor) : descriptor_(descriptor) {
    setp(bytes_, bytes_ + sizeof bytes_);
  }

 protected:
  int_type overflow(int_type ch) override {
    // Once sync has emptied the array, the byte that did not fit has room. Called with eof there
    // is no byte to store, so this is a flush alone.
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }

  int sync() override {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Resetting the pointers leaves the bytes themselves in place, so `pending` still views them.
    // Done before the write, it means a failed write drops its bytes instead of sending them again
    // at the next flush.
    setp(bytes_, bytes_ + sizeof bytes_);
    return pending.empty() || writeToStream(descriptor_, pending) == 0 ? 0 : -1;
  }

 private:
  int descriptor_;
  char bytes_[1024];
};

struct DescriptorMessages::Made {
  // The stream holds a pointer to the buffer, so `buffer` must stay declared first: built before
  // the stream, destroyed after it.
  explicit Made(int descriptor) : buffer(descriptor), stream(&buffer) {}
  Buffer buffer;
  std::ostream stream;
};

DescriptorMessages::DescriptorMessages(int descriptor, MessageFlush flush)
    : descriptor_(descriptor), flushMode_(flush) {}

DescriptorMessages::DescriptorMessages(StandardStream stream)
    : DescriptorMessages(
          stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO,
          stream == StandardStream::Output ? MessageFlush::OnFlush : MessageFlush::EachWrite) {}

// Destroying a std::ostream does not flush its buffer, so without this call the last bytes would
// be lost.
DescriptorMessages::~DescriptorMessages() { flush(); }

std::ostream& DescriptorMessages::stream() {
  if (!made_) {
    made_ = std::make_unique<Made>(descriptor_);
    if (flushMode_ == MessageFlush::EachWrite) made_->stream.setf(std::ios::unitbuf);
  }
  return made_->stream;
}

bool DescriptorMessages::good() const { return !made_ || made_->stream.good(); }

void DescriptorMessages::flush() {
  if (made_) made_->stream.flush();
}

void MessageStream::flush() {
  if (messages_ != nullptr)
    messages_->flush();
  else
    stream_->flush();
}

MessageStream::operator bool() const {
  return messages_ != nullptr ? messages_->good() : static_cast<bool>(*stream_);
}

}  // namespace console
