// The bytes a terminal sends for its keys, turned into the keys of a PC
// keyboard (one code-page-437 character, or character 0 and a scan code, as
// console/terminal/keys.h names them).
//
// A pure unit: no terminal, no clock of its own. The caller feeds every byte
// it reads together with the time it read them, and gets the keys they
// complete. Bytes that may still be the start of a longer sequence (a lone
// Escape, half an arrow, half a UTF-8 character) are held; they are read as
// they are once the escape delay has passed without a following byte, which
// the caller learns from `waitUntil` and settles by calling again with a
// later time (and no bytes). A sequence split across reads decodes as the
// same sequence read whole.
//
// Text is UTF-8. Each character comes out as its code-page-437 form
// (console/transliteration.h), one key for each code of the form (Ê gives
// "E", œ gives "o" then "e"); a character without a form comes out as the key
// keys::CharacterWithoutForm, which questions refuse with a beep. A byte that
// is not part of a valid UTF-8 character costs at most itself: it is read as
// the Latin-1 character of the same value, through the same table; the bytes
// after it decode as usual. Ctrl+C comes out as the key "\x03" (keys::CtrlC), for
// the caller to treat as the break.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A key string of the terminal's own description (terminfo), as the bytes
// the terminal sends and the key they stand for.
struct TerminalKeyString {
  std::string bytes;
  std::string key;
};

// What one call to the decoder found.
struct DecodedKeys {
  std::vector<std::string> keys;
  // Set while bytes are held: the time (same clock as the caller's) at which
  // they are read as they are unless more bytes come first.
  std::optional<std::int64_t> waitUntil;
};

// The escape delay when the environment does not set one: long enough for
// the bytes of one key on a local terminal, short enough not to be felt.
inline constexpr std::int64_t kDefaultEscapeDelayMicros = 25'000;

// The escape delay for the ESCDELAY environment value `value` (milliseconds,
// may be null): a whole number from 1 to 1000 is taken, anything else gives
// the default.
std::int64_t escapeDelayMicros(const char* value);

class KeyDecoder {
 public:
  // `terminalKeys`: the terminal's own key strings; only those of two bytes
  // or more starting with Escape are used (single bytes keep their fixed
  // meaning). The built-in forms of the usual terminals win over them.
  explicit KeyDecoder(std::int64_t escapeDelayMicros = kDefaultEscapeDelayMicros,
                      const std::vector<TerminalKeyString>& terminalKeys = {});

  // Takes `bytes` read at time `nowMicros` (never earlier than the previous
  // call's) and returns the keys completed by now, in the order typed.
  DecodedKeys decode(std::string_view bytes, std::int64_t nowMicros);

 private:
  // Decodes `held_` from the start; with `final` set nothing is kept back.
  void drain(bool final, std::vector<std::string>& keys);
  // Each returns the bytes taken from `held_` at `pos` (0: keep them for now).
  std::size_t takeEscape(std::size_t pos, bool final, std::vector<std::string>& keys);
  std::size_t takeText(std::size_t pos, bool final, std::vector<std::string>& keys);

  std::int64_t delayMicros_;
  std::vector<TerminalKeyString> sequences_;  // every byte string starting with Escape
  std::string held_;
  std::int64_t lastByteMicros_ = 0;
};

}  // namespace console
