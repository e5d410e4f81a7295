// Where a program's one-line answers and refusals go before and after its
// run: standard output or error, or a stream a test reads. A MessageStream
// is a small handle passed by value; written with << as a std::ostream is.
// On a descriptor (DescriptorMessages), the std::ostream behind it is made
// only at its first write: a run that says nothing never starts the
// iostreams' locale and facets, whose pages would stay resident all along.
#pragma once

#include <memory>
#include <ostream>

namespace console {

// How a descriptor's messages leave the program.
enum class MessageFlush {
  EachWrite,  // every write goes out at once (standard error, as a line may be the last)
  OnFlush,    // kept until a flush or the end (standard output)
};

// The program's own standard streams.
enum class StandardStream {
  Output,  // standard output, MessageFlush::OnFlush
  Error,   // standard error, MessageFlush::EachWrite
};

// The messages of one descriptor, its stream made at the first write. The
// descriptor stays open; what is left unsent goes out when this ends.
class DescriptorMessages {
 public:
  DescriptorMessages(int descriptor, MessageFlush flush);
  explicit DescriptorMessages(StandardStream stream);
  ~DescriptorMessages();
  DescriptorMessages(const DescriptorMessages&) = delete;
  DescriptorMessages& operator=(const DescriptorMessages&) = delete;

  // The stream, made now if it was not yet.
  std::ostream& stream();
  // False once a write has failed; true while nothing was written.
  bool good() const;
  // Whether the stream was made: not before the first write.
  bool streamMade() const { return made_ != nullptr; }
  void flush();

 private:
  class Buffer;
  struct Made;
  int descriptor_;
  MessageFlush flushMode_;
  std::unique_ptr<Made> made_;
};

class MessageStream {
 public:
  // Implicit, so that a std::ostream (a test's std::ostringstream) serves as is.
  MessageStream(std::ostream& stream) : stream_(&stream) {}
  MessageStream(DescriptorMessages& messages) : messages_(&messages) {}

  std::ostream& stream() { return messages_ != nullptr ? messages_->stream() : *stream_; }

  template <typename T>
  MessageStream& operator<<(const T& value) {
    stream() << value;
    return *this;
  }
  // std::flush and the other manipulators; a flush with nothing written
  // makes no stream.
  MessageStream& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (manipulator == &std::flush<char, std::char_traits<char>>)
      flush();
    else
      stream() << manipulator;
    return *this;
  }

  void flush();
  // False once a write has failed.
  explicit operator bool() const;

 private:
  std::ostream* stream_ = nullptr;
  DescriptorMessages* messages_ = nullptr;
};

}  // namespace console
