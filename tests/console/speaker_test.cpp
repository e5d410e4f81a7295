// Tunes in the music macro notation: pitches, lengths, the state kept between
// tunes, the time they take, and the refusals.
#include "console/terminal/speaker.h"

#include <gtest/gtest.h>

#include "console/console.h"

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

TEST(TuneTest, OctaveAndLengthCarryOverAndNotesTakeAccidentalsAndLengths) {
  console::TuneState state;
  console::parseTune(state, "O6 L8");
  auto notes = console::parseTune(state, "a c#16 d- B+");
  EXPECT_EQ(frequencies(notes), (std::vector<int>{7040, 4435, 4435, 8372}));
  EXPECT_DOUBLE_EQ(notes[0].durationMs, 250);
  EXPECT_DOUBLE_EQ(notes[1].durationMs, 125);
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
  console::Terminal terminal;
  console::Console con(terminal);
  con.speaker.play("mfo2l32efgefdc ");
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 437.5);
  con.speaker.beep();
  con.speaker.beep();
  EXPECT_EQ(con.speaker.beeps(), 2);
  EXPECT_EQ(con.speaker.lastTune().size(), 7u);
}

}  // namespace
