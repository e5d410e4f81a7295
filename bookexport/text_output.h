// Where an export's text goes, piece by piece, so that no writer of it needs
// to hold the whole text.
#pragma once

#include <string>
#include <string_view>

namespace bookexport {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Takes `bytes` after what came before; throws a RunTimeError when they
  // cannot be kept.
  virtual void write(std::string_view bytes) = 0;
};

// Keeps the text in memory, for a text known to be small (the tests).
class StringOutput : public TextOutput {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace bookexport
