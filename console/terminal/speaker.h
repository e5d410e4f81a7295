// The bell and short tunes written in the music macro notation.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/terminal/terminal.h"

namespace console {

// One note of a tune: its pitch and how long it lasts in all (the tone sounds
// for `soundMs`, the rest of `durationMs` is silence).
struct Note {
  int frequencyHz = 0;
  double durationMs = 0;
  double soundMs = 0;
  friend bool operator==(const Note&, const Note&) = default;
};

// What one tune leaves for the next: tempo, default length, octave and the
// articulation (the share of a note that sounds).
struct TuneState {
  int tempo = 120;
  int length = 4;
  int octave = 4;
  double articulation = 7.0 / 8.0;
};

// The notes of `tune` ("mfo4l25efgefdc"): MF, O0-O6, L1-L64, notes A-G with
// #, + or - and an optional length 1-64; case-insensitive, blanks and tabs
// skipped. Updates `state` with the tune's O and L settings. Throws
// RunTimeError(IllegalFunctionCall) for a value out of range or an unknown command.
std::vector<Note> parseTune(TuneState& state, std::string_view tune);

class Speaker {
 public:
  explicit Speaker(Terminal& terminal) : terminal_(terminal) {}

  // Sounds the console bell once.
  void beep() { terminal_.bell(); }

  // Plays `tune` and returns when its last note has ended. The terminal has no
  // tone generator, so the notes are silent but take their exact time.
  void play(std::string_view tune);

  // The notes of the last tune played.
  const std::vector<Note>& lastTune() const { return lastTune_; }

 private:
  Terminal& terminal_;
  TuneState state_;
  std::vector<Note> lastTune_;
};

}  // namespace console
