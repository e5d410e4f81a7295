// Tunes in the music macro notation: pitches, lengths, the state kept between
// tunes, the time they take, and the refusals.
#include "console/terminal/speaker.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "tests/support/scripted_terminal.h"

namespace {

std::vector<int> frequencies(const std::vector<console::Note>& notes) {
  std::vector<int> out;
  for (const auto& n : notes) out.push_back(n.frequencyHz);
  return out;
}

TEST(TuneTest, TheProgramsTwoTunesHaveTheirPitchesAndLengths) {
  console::TuneState state;
  auto high = console::parseTune(state, "mfo4l25efgefdc");
  EXPECT_EQ(frequencies(high), (std::vector<int>{1319, 1397, 1568, 1319, 1397, 1175, 1047}));
  for (const auto& note : high) {
    EXPECT_DOUBLE_EQ(note.durationMs, 80);
    EXPECT_DOUBLE_EQ(note.soundMs, 70);
  }
  auto low = console::parseTune(state, "mfo2l32efgefdc ");
  EXPECT_EQ(frequencies(low), (std::vector<int>{330, 349, 392, 330, 349, 294, 262}));
  EXPECT_DOUBLE_EQ(low.front().durationMs, 62.5);
}

// A tune is read up to its last byte and never past it: here it ends where
// readable memory ends, so a single read beyond it would crash the test.
// Octave 2 A is 7040 Hz halved four times.
TEST(TuneTest, ATuneEndingInBlanksIsNeverReadPastItsEnd) {
  const long page = sysconf(_SC_PAGESIZE);
  void* pages = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) GTEST_SKIP() << "no anonymous memory map";
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, static_cast<std::size_t>(page), PROT_NONE),
            0);
  const std::string_view tune = "o2 l4 a \t ";
  char* start = static_cast<char*>(pages) + page - static_cast<long>(tune.size());
  std::memcpy(start, tune.data(), tune.size());
  console::TuneState state;
  auto notes = console::parseTune(state, std::string_view(start, tune.size()));
  EXPECT_EQ(frequencies(notes), (std::vector<int>{440}));
  munmap(pages, static_cast<std::size_t>(2 * page));
}

TEST(TuneTest, OctaveAndLengthCarryOverAndNotesTakeAccidentalsAndLengths) {
  console::TuneState state;
  console::parseTune(state, "O6 L8");
  auto notes = console::parseTune(state, "a c#16 d- B+");
  EXPECT_EQ(frequencies(notes), (std::vector<int>{7040, 4435, 4435, 8372}));
  EXPECT_DOUBLE_EQ(notes[0].durationMs, 250);
  EXPECT_DOUBLE_EQ(notes[1].durationMs, 125);
}

// Every semitone of every octave: the equal-tempered scale of A = 440 Hz, an
// octave 6 note to the whole hertz, a lower one halved per octave and rounded
// (halves up), computed here from the scale itself.
TEST(TuneTest, EveryNoteOfEveryOctaveHasItsPitch) {
  const char* names[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int semitone = 0; semitone < 12; ++semitone) {
      // A of octave 6 is 440 Hz four octaves up, 7040 Hz.
      const double top = 7040.0 * std::pow(2.0, (semitone - 9) / 12.0);
      const double topHz = std::floor(top + 0.5);
      const int expected = static_cast<int>(std::floor(topHz / std::pow(2.0, 6 - octave) + 0.5));
      console::TuneState state;
      const std::string tune = "o" + std::to_string(octave) + names[semitone];
      auto notes = console::parseTune(state, tune);
      ASSERT_EQ(notes.size(), 1u) << tune;
      EXPECT_EQ(notes[0].frequencyHz, expected) << tune;
    }
  }
}

TEST(TuneTest, ValuesOutOfRangeAndUnknownCommandsAreRefused) {
  for (const char* tune : {"o7c", "l0c", "l65c", "c65", "x", "mfq", "o"}) {
    console::TuneState state;
    try {
      console::parseTune(state, tune);
      ADD_FAILURE() << tune << " accepted";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::IllegalFunctionCall) << tune;
    }
  }
}

TEST(SpeakerTest, PlayTakesTheTunesExactTimeAndBeepsCount) {
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal);
  con.speaker.play("mfo2l32efgefdc ");
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 437.5);
  con.speaker.beep();
  con.speaker.beep();
  EXPECT_EQ(terminal.bellCount(), 2);
  EXPECT_EQ(con.speaker.lastTune().size(), 7u);
}

}  // namespace
