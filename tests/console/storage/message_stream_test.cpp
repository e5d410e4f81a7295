// The messages a program writes on its standard streams: the stream behind
// them made only at the first write, the bytes sent whole and in order, held
// or sent at once as the descriptor asks, a failed write told.
#include "console/storage/message_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace console {
namespace {

// A pipe whose read end is drained without blocking.
class Pipe {
 public:
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) ADD_FAILURE() << "pipe2";
    read_ = ends[0];
    write_ = ends[1];
  }
  ~Pipe() {
    ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  int writeEnd() const { return write_; }
  void closeReadEnd() {
    ::close(read_);
    read_ = -1;
  }
  // What came through so far.
  std::string drained() const {
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(read_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST(MessageStream, NothingWrittenMakesNoStreamEvenWhenFlushed) {
  Pipe pipe;
  DescriptorMessages messages(pipe.writeEnd(), MessageFlush::EachWrite);
  MessageStream handle(messages);
  handle << std::flush;
  handle.flush();
  EXPECT_FALSE(messages.streamMade());
  EXPECT_TRUE(static_cast<bool>(handle));
  EXPECT_EQ(pipe.drained(), "");
}

TEST(MessageStream, PiecesOfEveryKindArriveAsOneLineInOrder) {
  Pipe pipe;
  DescriptorMessages messages(pipe.writeEnd(), MessageFlush::EachWrite);
  const std::string name = "tresovia";
  MessageStream(messages) << name << " : "
                          << "fichier n° " << 3 << ' ' << std::string_view("vu") << '\n'
                          << std::flush;
  EXPECT_TRUE(messages.streamMade());
  EXPECT_EQ(pipe.drained(), "tresovia : fichier n° 3 vu\n");
}

// Standard error sends each write at once (a line may be the last before a
// crash); standard output holds them until a flush or its end.
TEST(MessageStream, EachWriteSendsAtOnceOnFlushHoldsUntilFlushOrEnd) {
  Pipe errPipe;
  Pipe outPipe;
  {
    DescriptorMessages err(errPipe.writeEnd(), MessageFlush::EachWrite);
    DescriptorMessages out(outPipe.writeEnd(), MessageFlush::OnFlush);
    MessageStream(err) << "erreur";
    MessageStream(out) << "aide";
    EXPECT_EQ(errPipe.drained(), "erreur");
    EXPECT_EQ(outPipe.drained(), "");
    MessageStream(out) << std::flush;
    EXPECT_EQ(outPipe.drained(), "aide");
    MessageStream(out) << " suite";
    EXPECT_EQ(outPipe.drained(), "");
  }
  EXPECT_EQ(outPipe.drained(), " suite");
}

// A text longer than the buffer, as a program's usage may be, goes out whole.
TEST(MessageStream, ATextLongerThanTheBufferArrivesWhole) {
  Pipe pipe;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + i % 26);
  {
    DescriptorMessages out(pipe.writeEnd(), MessageFlush::OnFlush);
    MessageStream(out) << text << '\n';
  }
  EXPECT_EQ(pipe.drained(), text + "\n");
}

TEST(MessageStream, AFailedWriteIsTold) {
  Pipe pipe;
  pipe.closeReadEnd();
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  DescriptorMessages out(pipe.writeEnd(), MessageFlush::OnFlush);
  MessageStream handle(out);
  handle << "aide\n";
  EXPECT_TRUE(static_cast<bool>(handle));  // held, not yet sent
  handle.flush();
  EXPECT_FALSE(static_cast<bool>(handle));
  EXPECT_FALSE(out.good());
  ::sigaction(SIGPIPE, &before, nullptr);
}

TEST(MessageStream, AStreamOfTheCallerIsWrittenAsIs) {
  std::ostringstream text;
  MessageStream handle(text);
  handle << "ligne " << 2 << '\n' << std::flush;
  EXPECT_EQ(text.str(), "ligne 2\n");
  text.setstate(std::ios::badbit);
  EXPECT_FALSE(static_cast<bool>(handle));
}

}  // namespace
}  // namespace console
