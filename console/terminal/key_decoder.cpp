#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/terminal/keys.h"
#include "console/text/transliteration.h"

namespace console {

namespace {

constexpr char kEscape = '\x1b';
// No key of any terminal is longer; a longer run without its final byte is
// not a key sequence, and holding it would let hostile input grow without end.
constexpr std::size_t kLongestSequence = 32;
constexpr std::int64_t kShortestDelayMs = 1;
constexpr std::int64_t kLongestDelayMs = 1000;

// The forms terminals send for their keys whatever their description says
// (normal and application cursor mode, xterm, rxvt and Linux console styles),
// so that a key never comes out as loose characters.
std::vector<TerminalKeyString> builtInSequences() {
  using namespace keys;
  return {
      {"\x1b[A", Up},
      {"\x1bOA", Up},
      {"\x1b[B", Down},
      {"\x1bOB", Down},
      {"\x1b[C", Right},
      {"\x1bOC", Right},
      {"\x1b[D", Left},
      {"\x1bOD", Left},
      {"\x1b[H", Home},
      {"\x1bOH", Home},
      {"\x1b[1~", Home},
      {"\x1b[7~", Home},
      {"\x1b[F", End},
      {"\x1bOF", End},
      {"\x1b[4~", End},
      {"\x1b[8~", End},
      {"\x1b[2~", Insert},
      {"\x1b[3~", Delete},
      {"\x1b[5~", PageUp},
      {"\x1b[6~", PageDown},
      {"\x1b[Z", BackTab},
      {"\x1bOM", Enter},
      {"\x1bOP", function(1)},
      {"\x1bOQ", function(2)},
      {"\x1bOR", function(3)},
      {"\x1bOS", function(4)},
      {"\x1b[11~", function(1)},
      {"\x1b[12~", function(2)},
      {"\x1b[13~", function(3)},
      {"\x1b[14~", function(4)},
      {"\x1b[15~", function(5)},
      {"\x1b[17~", function(6)},
      {"\x1b[18~", function(7)},
      {"\x1b[19~", function(8)},
      {"\x1b[20~", function(9)},
      {"\x1b[21~", function(10)},
      {"\x1b[23~", function(11)},
      {"\x1b[24~", function(12)},
      {"\x1b[[A", function(1)},
      {"\x1b[[B", function(2)},
      {"\x1b[[C", function(3)},
      {"\x1b[[D", function(4)},
      {"\x1b[[E", function(5)},
      {"\x1b[1;5D", CtrlLeft},
      {"\x1b[1;5C", CtrlRight},
      {"\x1b[1;5F", CtrlEnd},
      {"\x1b[1;5H", CtrlHome},
      {"\x1b[1;5A", CtrlUp},
      {"\x1b[1;5B", CtrlDown},
      {"\x1b[2;5~", CtrlInsert},
      {"\x1b[3;5~", CtrlDelete},
      {"\x1b[5;5~", CtrlPageUp},
      {"\x1b[6;5~", CtrlPageDown},
      {"\x1bOd", CtrlLeft},
      {"\x1bOc", CtrlRight},
      {"\x1bOa", CtrlUp},
      {"\x1bOb", CtrlDown},
      {"\x1b[8^", CtrlEnd},
      {"\x1b[7^", CtrlHome},
      {"\x1b[2^", CtrlInsert},
      {"\x1b[3^", CtrlDelete},
      {"\x1b[5^", CtrlPageUp},
      {"\x1b[6^", CtrlPageDown},
  };
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

// The length of the control sequence ESC [ parameters intermediates final at
// the start of `s`; 0 while it is incomplete; npos when it is malformed.
std::size_t controlSequenceLength(std::string_view s) {
  if (s.size() < 3) return 0;
  // The Linux console's function keys: ESC [ [ and one letter.
  if (s[2] == '[') return s.size() < 4 ? 0 : 4;
  std::size_t i = 2;
  while (i < s.size() && inRange(static_cast<unsigned char>(s[i]), 0x30, 0x3F)) ++i;
  while (i < s.size() && inRange(static_cast<unsigned char>(s[i]), 0x20, 0x2F)) ++i;
  if (i == s.size()) return 0;
  return inRange(static_cast<unsigned char>(s[i]), 0x40, 0x7E) ? i + 1 : std::string_view::npos;
}

void pushCharacter(char32_t ch, std::vector<std::string>& keys) {
  // Control codes are the keys of their own (Enter, Backspace, Ctrl+letter).
  // Code 0 is never a key of its own: it would read as the start of a scan code.
  if (ch < 0x20) {
    if (ch != 0) keys.emplace_back(1, static_cast<char>(ch));
    return;
  }
  // Every other character is typed as its code-page-437 form, one key for
  // each code of it (œ gives "o" then "e"); one without a form is a key of
  // its own, which the questions refuse aloud.
  std::optional<std::string> form = cp437Form(ch);
  if (!form) {
    keys.push_back(keys::CharacterWithoutForm);
    return;
  }
  for (char code : *form) keys.emplace_back(1, code);
}

}  // namespace

std::int64_t escapeDelayMicros(const char* value) {
  if (value == nullptr || *value == '\0' || std::strlen(value) > 9) {
    return kDefaultEscapeDelayMicros;
  }
  std::int64_t ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscapeDelayMicros;
    ms = ms * 10 + (*p - '0');
  }
  return std::clamp(ms, kShortestDelayMs, kLongestDelayMs) * 1000;
}

KeyDecoder::KeyDecoder(std::int64_t escapeDelayMicros,
                       const std::vector<TerminalKeyString>& terminalKeys)
    : delayMicros_(escapeDelayMicros), sequences_(builtInSequences()) {
  for (const TerminalKeyString& own : terminalKeys) {
    if (own.bytes.size() < 2 || own.bytes[0] != kEscape || own.key.empty()) continue;
    bool known = std::any_of(sequences_.begin(), sequences_.end(),
                             [&](const TerminalKeyString& s) { return s.bytes == own.bytes; });
    if (!known) sequences_.push_back(own);
  }
}

DecodedKeys KeyDecoder::decode(std::string_view bytes, std::int64_t nowMicros) {
  DecodedKeys out;
  // Bytes held across a gap longer than the delay were typed on their own.
  if (!held_.empty() && nowMicros - lastByteMicros_ >= delayMicros_) drain(true, out.keys);
  if (!bytes.empty()) {
    held_.append(bytes);
    lastByteMicros_ = nowMicros;
  }
  drain(false, out.keys);
  if (!held_.empty()) out.waitUntil = lastByteMicros_ + delayMicros_;
  return out;
}

void KeyDecoder::drain(bool final, std::vector<std::string>& keys) {
  std::size_t pos = 0;
  while (pos < held_.size()) {
    std::size_t taken =
        held_[pos] == kEscape ? takeEscape(pos, final, keys) : takeText(pos, final, keys);
    if (taken == 0) break;
    pos += taken;
  }
  held_.erase(0, pos);
}

std::size_t KeyDecoder::takeEscape(std::size_t pos, bool final, std::vector<std::string>& keys) {
  std::string_view rest = std::string_view(held_).substr(pos);
  const TerminalKeyString* match = nullptr;
  bool longerMayCome = false;
  for (const TerminalKeyString& s : sequences_) {
    if (rest.starts_with(s.bytes)) {
      if (match == nullptr || s.bytes.size() > match->bytes.size()) match = &s;
    } else if (s.bytes.size() > rest.size() && std::string_view(s.bytes).starts_with(rest)) {
      longerMayCome = true;
    }
  }
  if (longerMayCome && !final) return 0;
  if (match != nullptr) {
    keys.push_back(match->key);
    return match->bytes.size();
  }
  if (rest.size() == 1) {
    if (!final) return 0;
    keys.push_back(keys::Escape);
    return 1;
  }
  if (rest[1] == '[') {
    std::size_t length = controlSequenceLength(rest);
    // Bytes are held for at most the longest sequence, so a longer one is no
    // sequence even when its end has already come: what the bytes give must
    // not depend on where the reads cut them.
    if (length > kLongestSequence) length = std::string_view::npos;
    if (length == 0 && !final && rest.size() < kLongestSequence) return 0;
    // A complete sequence of a key the program has no use for (Shift+arrow,
    // Ctrl+F1...) is dropped whole rather than typed as loose characters.
    if (length != 0 && length != std::string_view::npos) return length;
  } else if (rest[1] == 'O' && rest.size() >= 3 &&
             inRange(static_cast<unsigned char>(rest[2]), 0x40, 0x7E)) {
    return 3;  // the same for the application-mode form
  }
  std::string alt = keys::alt(rest[1]);
  if (!alt.empty()) {
    keys.push_back(alt);
    return 2;
  }
  keys.push_back(keys::Escape);
  return 1;
}

namespace {

// The key of a byte below 0x80: Enter, Backspace or the character itself
// (Ctrl+C included: the caller hears the break).
void pushAsciiKey(unsigned char byte, std::vector<std::string>& keys) {
  if (byte == '\r' || byte == '\n') {
    keys.push_back(keys::Enter);
  } else if (byte == 0x7F || byte == '\b') {
    keys.push_back(keys::Backspace);
  } else {
    pushCharacter(byte, keys);
  }
}

// What a UTF-8 lead byte says of its character: the number of continuation
// bytes, the range of the first one (which rules out overlong forms,
// surrogates and code points past U+10FFFF) and the lead's bits of the code
// point. No continuation byte at all for a byte that leads no character.
struct Utf8Lead {
  std::size_t more = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t bits = 0;
};

Utf8Lead utf8LeadOf(unsigned char lead) {
  Utf8Lead shape;
  if (inRange(lead, 0xC2, 0xDF)) {
    shape.more = 1;
    shape.bits = lead & 0x1Fu;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    shape.more = 2;
    shape.bits = lead & 0x0Fu;
    if (lead == 0xE0) shape.low = 0xA0;
    if (lead == 0xED) shape.high = 0x9F;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    shape.more = 3;
    shape.bits = lead & 0x07u;
    if (lead == 0xF0) shape.low = 0x90;
    if (lead == 0xF4) shape.high = 0x8F;
  }
  return shape;
}

// One UTF-8 character read from held bytes: whole, cut short by the end of
// the bytes held so far, or not UTF-8 at all.
enum class Utf8State { Whole, Cut, Invalid };
struct Utf8Character {
  Utf8State state = Utf8State::Invalid;
  char32_t ch = 0;
  std::size_t length = 0;  // the bytes it takes, when whole
};

Utf8Character readUtf8(std::string_view held, std::size_t pos) {
  const Utf8Lead shape = utf8LeadOf(static_cast<unsigned char>(held[pos]));
  if (shape.more == 0) return {};
  char32_t ch = shape.bits;
  for (std::size_t k = 1; k <= shape.more; ++k) {
    if (pos + k >= held.size()) return {Utf8State::Cut};
    const unsigned char next = static_cast<unsigned char>(held[pos + k]);
    if (!inRange(next, k == 1 ? shape.low : 0x80, k == 1 ? shape.high : 0xBF)) return {};
    ch = (ch << 6) | (next & 0x3Fu);
  }
  return {Utf8State::Whole, ch, shape.more + 1};
}

}  // namespace

std::size_t KeyDecoder::takeText(std::size_t pos, bool final, std::vector<std::string>& keys) {
  const unsigned char lead = static_cast<unsigned char>(held_[pos]);
  if (lead < 0x80) {
    pushAsciiKey(lead, keys);
    return 1;
  }
  const Utf8Character read = readUtf8(held_, pos);
  if (read.state == Utf8State::Cut && !final) return 0;  // the rest of the character may still come
  if (read.state != Utf8State::Whole) {
    // A terminal that is not in UTF-8 sends Latin-1: read this one byte so,
    // and go on with the next byte as a new start.
    pushCharacter(lead, keys);
    return 1;
  }
  pushCharacter(read.ch, keys);
  return read.length;
}

}  // namespace console
