// Line input over arbitrary key streams, on a headless console: the questions
// are asked one after the other until the keys run out (KeysExhausted, the
// normal end of a headless input) or Ctrl+C breaks the run. Every answer
// accepted is within its question's rules, the cursor stays on the screen,
// and no other error ever comes out.
//
// Input: a byte choosing the question (text, number, integer) and the
// question mark, the prompt's length (0 to 40), the cursor's row and column,
// the prompt, then the keys (fuzz_support.h).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_input.h"
#include "console/text/run_time_error.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_terminal.h"

namespace {

using fuzzing::finding;

constexpr std::size_t kHeader = 4;
constexpr int kLongestPrompt = 40;
constexpr std::size_t kLongestLine = 255;

const fuzzing::ScratchDirectory& scratch() {
  static const fuzzing::ScratchDirectory directory("saisie");
  return directory;
}

void askUntilKeysRunOut(console::Console& con, int question, console::QuestionMark questionMark,
                        std::string_view prompt, const std::string& where) {
  for (;;) {
    switch (question) {
      case 0: {
        const std::string text = console::inputText(con, prompt, questionMark);
        if (text.size() > kLongestLine) finding("réponse plus longue que la ligne", where);
        break;
      }
      case 1: {
        const double number = console::inputNumber(con, prompt, questionMark);
        if (!std::isfinite(number)) finding("nombre saisi non fini", where);
        break;
      }
      default:
        console::inputInteger(con, prompt, questionMark);
        break;
    }
    const console::Screen& screen = con.screen;
    if (screen.row() < 1 || screen.row() > console::Screen::kRows || screen.column() < 1 ||
        screen.column() > console::Screen::kColumns + 1) {
      finding("curseur hors de l'écran après une saisie", where);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const int question = data[0] % 3;
  const console::QuestionMark questionMark =
      (data[0] & 4) != 0 ? console::QuestionMark::Shown : console::QuestionMark::Hidden;
  std::size_t promptLength = data[1] % (kLongestPrompt + 1);
  const int row = data[2] % 24 + 1;
  const int column = data[3] % console::Screen::kColumns + 1;
  if (promptLength > size - kHeader) promptLength = size - kHeader;
  const std::string_view prompt(reinterpret_cast<const char*>(data) + kHeader, promptLength);
  const std::size_t keysAt = kHeader + promptLength;
  const std::string where =
      fuzzing::visible(std::string_view(reinterpret_cast<const char*>(data), size).substr(0, 200));

  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, scratch().path());
  fuzzing::typeKeys(terminal, data + keysAt, size - keysAt);
  con.screen.moveTo(row, column);
  try {
    askUntilKeysRunOut(con, question, questionMark, prompt, where);
  } catch (const console::KeysExhausted&) {
  } catch (const console::BreakRequested&) {
  } catch (const console::RunTimeError& error) {
    finding("erreur inattendue pendant une saisie",
            where + " : " + std::to_string(static_cast<int>(error.code)) + " " + error.place);
  }
  return 0;
}
