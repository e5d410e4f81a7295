// The key decoder over arbitrary terminal bytes. Every key it gives is one
// character or character 0 and a scan code; a byte never gives more keys than
// the longest code-page-437 form of a character (a Latin-1 byte such as ¾ is
// typed as "3/4"); the same bytes split in pieces read at the same moment decode as the
// bytes read whole; after a pause longer than the escape delay nothing stays
// held; printable ASCII comes out as itself. Pieces read at moments that
// drift apart (gaps longer than the delay included) obey the same rules of
// form and count. The escape delay read from the environment stays in its range.
//
// Input: a byte that seeds the cutting into pieces and the gaps between
// them, then the terminal's bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "console/terminal/keys.h"
#include "console/text/transliteration.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzzing::finding;
using fuzzing::visible;
using Keys = std::vector<std::string>;

constexpr std::int64_t kDelay = console::kDefaultEscapeDelayMicros;
constexpr std::int64_t kStart = 1'000'000;

// Key strings such as a terminal description gives, some of them already
// known to the decoder, one its own.
const std::vector<console::TerminalKeyString>& terminalKeys() {
  static const std::vector<console::TerminalKeyString> keys = {
      {"\x1b[A", console::keys::Up},
      {"\x1bOP", console::keys::function(1)},
      {"\x1b[11~", console::keys::function(1)},
      {"\x1b[4~", console::keys::End},
      {"\x1b[7$", console::keys::Home},
  };
  return keys;
}

// A small deterministic generator, so that a finding replays.
struct Cutter {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

void checkKeys(const Keys& keys, std::string_view where) {
  for (const std::string& key : keys) {
    const bool character = key.size() == 1 && key[0] != '\0';
    const bool scanCode = key.size() == 2 && key[0] == '\0';
    if (!character && !scanCode)
      finding("touche mal formée", visible(key) + " de " + visible(where));
  }
}

void append(Keys& keys, const console::DecodedKeys& decoded) {
  keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
}

// Decodes `bytes` in pieces (all of them when `spread` is false, at the same
// moment), then settles after a long pause; checks what each call gives.
Keys decodeInPieces(std::string_view bytes, std::uint32_t seed, bool spread, bool ownKeys) {
  console::KeyDecoder decoder =
      ownKeys ? console::KeyDecoder(kDelay, terminalKeys()) : console::KeyDecoder(kDelay);
  Cutter cutter{seed | 1u};
  Keys keys;
  std::int64_t now = kStart;
  while (!bytes.empty()) {
    const std::size_t piece = std::min<std::size_t>(bytes.size(), cutter.next() % 6 + 1);
    if (spread) now += static_cast<std::int64_t>(cutter.next() % (3 * kDelay));
    const console::DecodedKeys decoded = decoder.decode(bytes.substr(0, piece), now);
    if (decoded.waitUntil && *decoded.waitUntil <= now - kDelay) {
      finding("attente déjà échue", visible(bytes));
    }
    append(keys, decoded);
    bytes.remove_prefix(piece);
  }
  const console::DecodedKeys settled = decoder.decode("", now + 2 * kDelay);
  if (settled.waitUntil) finding("des octets restent retenus après le délai", visible(bytes));
  append(keys, settled);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t seed = data[0] * 2654435761u;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool ownKeys = (data[0] & 1) != 0;

  Keys whole;
  {
    console::KeyDecoder decoder =
        ownKeys ? console::KeyDecoder(kDelay, terminalKeys()) : console::KeyDecoder(kDelay);
    append(whole, decoder.decode(bytes, kStart));
    const console::DecodedKeys settled = decoder.decode("", kStart + 2 * kDelay);
    if (settled.waitUntil) finding("des octets restent retenus après le délai", visible(bytes));
    append(whole, settled);
  }
  checkKeys(whole, bytes);
  if (whole.size() > bytes.size() * console::kLongestCp437Form)
    finding("plus de touches que la plus longue forme par octet", visible(bytes));
  if (decodeInPieces(bytes, seed, false, ownKeys) != whole) {
    finding("les mêmes octets en morceaux se lisent autrement", visible(bytes));
  }
  const Keys spread = decodeInPieces(bytes, seed, true, ownKeys);
  checkKeys(spread, bytes);
  if (spread.size() > bytes.size() * console::kLongestCp437Form)
    finding("plus de touches que la plus longue forme par octet", visible(bytes));

  bool printable = true;
  for (unsigned char c : bytes) printable = printable && c >= 0x20 && c < 0x7F;
  if (printable) {
    Keys expected;
    for (char c : bytes) expected.emplace_back(1, c);
    if (whole != expected) finding("l'ASCII imprimable ne se lit pas tel quel", visible(bytes));
  }

  char setting[12] = {};
  std::memcpy(setting, bytes.data(), std::min(bytes.size(), sizeof setting - 1));
  const std::int64_t delay = console::escapeDelayMicros(setting);
  if (delay < 1000 || delay > 1'000'000) finding("délai d'échappement hors bornes", setting);
  return 0;
}
