/*
 * Turns a tune's text into notes with pitch and timing, then pauses for their total length.
 * parseTune takes one command letter at a time from a TuneReader, and reads the number or
 * accidental that belongs to it before going on. Octave and length settings go into the TuneState,
 * so they carry over from one Speaker::play to the next. A note's duration is fixed when it is
 * read, so a later L leaves it alone.
 */
#include "console/terminal/speaker.h"

#include <array>
#include <cctype>
#include <cmath>

#include "console/text/run_time_error.h"

namespace console {

namespace {

// Octave 6 of the equal-tempered scale (A = 440 Hz), C to B, to the whole hertz.
constexpr std::array<int, 12> kTopOctave = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each note letter A to G within its octave.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void badTune() { throw RunTimeError(ErrorCode::IllegalFunctionCall, "mélodie"); }

class TuneReader {
 public:
  explicit TuneReader(std::string_view text) : text_(text) {}

  // Next character that is not a blank or a tab, upper-cased; 0 at the end.
  char next() {
    skipBlanks();
    if (pos_ >= text_.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
  }
  char peek() {
    skipBlanks();
    if (pos_ >= text_.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
  }
  // A run of digits, or -1 when none follows.
  int number() {
    skipBlanks();
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return -1;
    int value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      // The cap keeps a long run of digits from overflowing int, and lies far above the limits
      // parseTune checks, so such a number is still refused.
      value = std::min(value * 10 + (text_[pos_++] - '0'), 100000);
    }
    return value;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// An accidental may step outside the octave: C flat in octave 4 arrives as -1, becomes semitone 11
// of octave 3, and gives 7902 / 8, rounded to 988 Hz.
int frequencyOf(int octave, int semitone) {
  while (semitone < 0) {
    semitone += 12;
    --octave;
  }
  while (semitone > 11) {
    semitone -= 12;
    ++octave;
  }
  double hz = kTopOctave[static_cast<std::size_t>(semitone)] / std::pow(2.0, 6 - octave);
  return static_cast<int>(std::floor(hz + 0.5));
}

}  // namespace

std::vector<Note> parseTune(TuneState& state, std::string_view tune) {
  std::vector<Note> notes;
  TuneReader reader(tune);
  for (char command = reader.next(); command != 0; command = reader.next()) {
    if (command == 'M') {
      if (reader.next() != 'F') badTune();
    } else if (command == 'O') {
      int octave = reader.number();
      if (octave < 0 || octave > 6) badTune();
      state.octave = octave;
    } else if (command == 'L') {
      int length = reader.number();
      if (length < 1 || length > 64) badTune();
      state.length = length;
    } else if (command >= 'A' && command <= 'G') {
      int semitone = kLetterSemitone[static_cast<std::size_t>(command - 'A')];
      // Only peeked at, since a character that is no accidental may be the note's length or the
      // next command.
      char accidental = reader.peek();
      if (accidental == '#' || accidental == '+') {
        reader.next();
        ++semitone;
      } else if (accidental == '-') {
        reader.next();
        --semitone;
      }
      int length = state.length;
      int own = reader.number();
      if (own != -1) {
        if (own < 1 || own > 64) badTune();
        length = own;
      }
      // A whole note is four beats of 60000 / tempo ms: at tempo 120, length 4 lasts 500 ms, of
      // which 437.5 sound.
      double ms = 240000.0 / (state.tempo * length);
      notes.push_back(Note{frequencyOf(state.octave, semitone), ms, ms * state.articulation});
    } else {
      badTune();
    }
  }
  return notes;
}

void Speaker::play(std::string_view tune) {
  // If parsing throws, the assignment never happens, so lastTune_ still holds the tune before and
  // no pause is made.
  lastTune_ = parseTune(state_, tune);
  double totalMs = 0;
  for (const Note& note : lastTune_) totalMs += note.durationMs;
  // Rounded once, on the sum, so that fractions of a microsecond do not add up note by note.
  terminal_.pause(static_cast<std::int64_t>(std::llround(totalMs * 1000.0)));
}

}  // namespace console
