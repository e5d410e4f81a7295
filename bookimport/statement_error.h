// A statement that cannot be imported, and where: the line of the file (from
// 1; 0 when the fault is the file's as a whole) and the French reason, in
// UTF-8. The import then imports nothing.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace bookimport {

struct StatementError : std::runtime_error {
  StatementError(int lineNumber, std::string why)
      : std::runtime_error(why), line(lineNumber), reason(std::move(why)) {}
  int line;
  std::string reason;
};

// The quoted form of a statement's text in a message, « TEXT », cut to `longest`
// characters and with its control characters shown as '?', so that no byte
// of the statement drives the terminal the message is written to.
std::string quotedInMessage(std::string_view utf8, std::size_t longest = 40);

// The same text unquoted: at most `longest` characters ("..." after a cut),
// control characters and broken UTF-8 shown as '?'.
std::string shownText(std::string_view utf8, std::size_t longest);

}  // namespace bookimport
