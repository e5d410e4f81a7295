// Keys as the keyboard gives them: one character, or character 0 followed by
// the scan code of a PC keyboard for keys without a character.
#pragma once

#include <string>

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
inline std::string function(int n) { return scan(n <= 10 ? 58 + n : 122 + n); }

}  // namespace console::keys
