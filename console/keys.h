// Keys as the keyboard gives them: one character, or character 0 followed by
// the scan code of a PC keyboard for keys without a character.
#pragma once

#include <string>
#include <string_view>

namespace console::keys {

inline std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

inline const std::string Enter = "\r";
inline const std::string Escape = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline const std::string CtrlC = "\x03";
inline const std::string Up = scan(72);
inline const std::string Down = scan(80);
inline const std::string Left = scan(75);
inline const std::string Right = scan(77);
inline const std::string Home = scan(71);
inline const std::string End = scan(79);
inline const std::string PageUp = scan(73);
inline const std::string PageDown = scan(81);
inline const std::string Insert = scan(82);
inline const std::string Delete = scan(83);
inline const std::string CtrlLeft = scan(115);
inline const std::string CtrlRight = scan(116);
inline const std::string CtrlEnd = scan(117);
inline const std::string CtrlPageDown = scan(118);
inline const std::string CtrlHome = scan(119);
inline const std::string CtrlPageUp = scan(132);
inline const std::string CtrlUp = scan(141);
inline const std::string CtrlDown = scan(145);
inline const std::string CtrlInsert = scan(146);
inline const std::string CtrlDelete = scan(147);
inline const std::string BackTab = scan(15);  // Shift+Tab
// F1 to F12.
inline std::string function(int n) { return scan(n <= 10 ? 58 + n : 122 + n); }

// Alt with a letter (either case): the scan code of the letter's key, counted
// along the three letter rows of the keyboard. "" for anything but a letter.
inline std::string alt(char letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirstScan[] = {16, 30, 44};
  bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
  if (!isLetter) return "";
  char lower = static_cast<char>(letter | 0x20);
  for (int row = 0; row < 3; ++row) {
    auto pos = kRows[row].find(lower);
    if (pos != std::string_view::npos) return scan(kFirstScan[row] + static_cast<int>(pos));
  }
  return "";
}

}  // namespace console::keys
