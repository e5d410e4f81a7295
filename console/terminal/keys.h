// Keys as the keyboard gives them: one character, or character 0 followed by
// the scan code of a PC keyboard for keys without a character.
#pragma once

#include <string>
#include <string_view>

namespace console::keys {

// The scan codes themselves, for code that dispatches on the second
// character of a key.
namespace code {
inline constexpr int BackTab = 15;  // Shift+Tab
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PageUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PageDown = 81;
inline constexpr int Insert = 82;
inline constexpr int Delete = 83;
inline constexpr int CtrlLeft = 115;
inline constexpr int CtrlRight = 116;
inline constexpr int CtrlEnd = 117;
inline constexpr int CtrlPageDown = 118;
inline constexpr int CtrlHome = 119;
inline constexpr int CtrlPageUp = 132;
inline constexpr int CtrlUp = 141;
inline constexpr int CtrlDown = 145;
inline constexpr int CtrlInsert = 146;
inline constexpr int CtrlDelete = 147;
// Not a key of the keyboard: a character typed that has no code-page-437 form
// (console/transliteration.h). A question refuses it with a beep, as a menu
// does any key it does not take, so that no typed character vanishes unseen.
inline constexpr int CharacterWithoutForm = 255;
// F1 to F10 follow each other from 59; F11 and F12 come later, at 133 and 134.
inline constexpr int function(int n) { return n <= 10 ? 58 + n : 122 + n; }
}  // namespace code

inline std::string scan(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

inline const std::string Enter = "\r";
inline const std::string Escape = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline const std::string CtrlC = "\x03";
inline const std::string Up = scan(code::Up);
inline const std::string Down = scan(code::Down);
inline const std::string Left = scan(code::Left);
inline const std::string Right = scan(code::Right);
inline const std::string Home = scan(code::Home);
inline const std::string End = scan(code::End);
inline const std::string PageUp = scan(code::PageUp);
inline const std::string PageDown = scan(code::PageDown);
inline const std::string Insert = scan(code::Insert);
inline const std::string Delete = scan(code::Delete);
inline const std::string CtrlLeft = scan(code::CtrlLeft);
inline const std::string CtrlRight = scan(code::CtrlRight);
inline const std::string CtrlEnd = scan(code::CtrlEnd);
inline const std::string CtrlPageDown = scan(code::CtrlPageDown);
inline const std::string CtrlHome = scan(code::CtrlHome);
inline const std::string CtrlPageUp = scan(code::CtrlPageUp);
inline const std::string CtrlUp = scan(code::CtrlUp);
inline const std::string CtrlDown = scan(code::CtrlDown);
inline const std::string CtrlInsert = scan(code::CtrlInsert);
inline const std::string CtrlDelete = scan(code::CtrlDelete);
inline const std::string BackTab = scan(code::BackTab);
inline const std::string CharacterWithoutForm = scan(code::CharacterWithoutForm);
// F1 to F12.
inline std::string function(int n) { return scan(code::function(n)); }

// Alt with a letter gives the scan code of the letter's key, counted along
// the three letter rows of the keyboard.
struct LetterRow {
  std::string_view letters;
  int firstScanCode;
};
inline constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

// Alt with `letter` (either case); "" for anything but a letter.
inline std::string alt(char letter) {
  bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
  if (!isLetter) return "";
  char lower = static_cast<char>(letter | 0x20);
  for (const LetterRow& row : kLetterRows) {
    auto pos = row.letters.find(lower);
    if (pos != std::string_view::npos) return scan(row.firstScanCode + static_cast<int>(pos));
  }
  return "";
}

// True for the scan code of Alt with a letter.
inline bool isAltLetter(int scanCode) {
  for (const LetterRow& row : kLetterRows) {
    int offset = scanCode - row.firstScanCode;
    if (offset >= 0 && offset < static_cast<int>(row.letters.size())) return true;
  }
  return false;
}

}  // namespace console::keys
