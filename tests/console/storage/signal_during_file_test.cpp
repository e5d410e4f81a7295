// A signal that ends the run and interrupts the opening or the reading of a
// data file ends the run as the signal does, never as a file error; an
// interruption without such a signal is only tried again.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "console/storage/durable_file.h"
#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

// Plants a faked EINTR in an open or read call, with or without a noted signal, and checks what
// comes out of RecordFiles or durable::readRegularFileWhole. With a signal noted, the call must
// throw BreakRequested for SIGINT or TerminationRequested for SIGTERM and SIGHUP, and take the
// note back to 0. Without one, the call must succeed as if never interrupted. The planted failure
// and the noted signal live outside the fixtures, so both TearDown methods reset them, even after
// a failed assertion.
struct SignalDuringOpen : testing::Test {
  void TearDown() override {
    clearFileFailure();
    notePendingSignal(0);
  }
  testing_support::TempDir dir;
  // Built from dir.path(), so it must stay declared after dir; members are also destroyed in
  // reverse, files before the folder.
  RecordFiles files{dir.path()};
};

TEST_F(SignalDuringOpen, EndsAsTheSignalInEveryModeAndLeavesTheFileAsItWas) {
  for (const FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append}) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
      dir.write("cb5.dat", " 57 \r\n");
      injectFileFailure(FileCall::Open, 1, EINTR);
      // The signal is noted, not raised: no handler runs, and the EINTR planted above is what
      // makes the opening stop and look.
      notePendingSignal(sig);
      try {
        files.open(1, "cb5.dat", mode);
        ADD_FAILURE() << "the opening went on, signal " << sig;
      } catch (const TerminationRequested& e) {
        EXPECT_NE(sig, SIGINT);
        EXPECT_EQ(e.signalNumber, sig);
      } catch (const BreakRequested&) {
        EXPECT_EQ(sig, SIGINT);
      } catch (const RunTimeError& e) {
        ADD_FAILURE() << "reported as a file error: " << e.what();
      }
      files.abandonAll();
      EXPECT_EQ(pendingSignal(), 0);
      // Output would normally empty the file, so unchanged bytes show that the interruption came
      // before any harm to them.
      EXPECT_EQ(dir.read("cb5.dat"), " 57 \r\n");
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{"cb5.dat"}) << "no temporary file is left";
      clearFileFailure();
    }
  }
}

TEST_F(SignalDuringOpen, AnInterruptionWithoutASignalIsTriedAgain) {
  dir.write("cb5.dat", " 57 \r\n");
  // Only the first open fails, so a second try finds the file and 57 is read from it.
  injectFileFailure(FileCall::Open, 1, EINTR);
  RecordFile& file = files.open(1, "cb5.dat", FileMode::Input);
  double value = 0;
  file.readItem(value);
  EXPECT_EQ(value, 57);
  file.close();
}

struct SignalDuringRead : testing::Test {
  void TearDown() override {
    clearFileFailure();
    notePendingSignal(0);
  }
  testing_support::TempDir dir;
};

// The file is read in two calls: its bytes, then the end.
TEST_F(SignalDuringRead, AnInterruptionWithoutASignalIsTriedAgainAtEitherRead) {
  dir.write("cb5.dat", " 57 \r\n");
  // At 1 nothing has been taken yet; at 2 all 6 bytes are in hand and must be neither lost nor
  // doubled.
  for (const int occurrence : {1, 2}) {
    injectFileFailure(FileCall::Read, occurrence, EINTR);
    EXPECT_EQ(durable::readRegularFileWhole(dir.path() / "cb5.dat", "cb5.dat"), " 57 \r\n")
        << "read " << occurrence;
  }
}

TEST_F(SignalDuringRead, EndsAsTheSignalAndNeverAsAFileError) {
  dir.write("cb5.dat", " 57 \r\n");
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    injectFileFailure(FileCall::Read, 1, EINTR);
    notePendingSignal(sig);
    try {
      durable::readRegularFileWhole(dir.path() / "cb5.dat", "cb5.dat");
      ADD_FAILURE() << "the reading went on, signal " << sig;
    } catch (const TerminationRequested& e) {
      EXPECT_NE(sig, SIGINT);
      EXPECT_EQ(e.signalNumber, sig);
    } catch (const BreakRequested&) {
      EXPECT_EQ(sig, SIGINT);
    } catch (const RunTimeError& e) {
      ADD_FAILURE() << "reported as a file error: " << e.what();
    }
    EXPECT_EQ(pendingSignal(), 0);
  }
}

TEST_F(SignalDuringRead, AReadTheDiskFailsIsAnErrorNamingTheFile) {
  dir.write("cb5.dat", " 57 \r\n");
  // A failure at the second read comes when all the bytes are already there, yet it must still
  // throw, since the end was never confirmed.
  for (const int occurrence : {1, 2}) {
    injectFileFailure(FileCall::Read, occurrence, EIO);
    try {
      durable::readRegularFileWhole(dir.path() / "cb5.dat", "cb5.dat");
      ADD_FAILURE() << "a failed read " << occurrence << " went unheard";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::FileAccessError) << "read " << occurrence;
      EXPECT_EQ(e.place, "cb5.dat");
    }
  }
}

}  // namespace
}  // namespace console
