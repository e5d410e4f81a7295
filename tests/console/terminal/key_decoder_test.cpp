// The key decoder on its own: byte strings read at given times in, PC keys
// out. Every case also runs split in two reads at each of its byte
// boundaries, which must decode the same as the whole read.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/keys.h"

namespace {

using console::DecodedKeys;
using console::KeyDecoder;
using Keys = std::vector<std::string>;

// Feeds byte strings with made-up times to a KeyDecoder and compares the keys that come out, so no
// test sleeps or needs a terminal. The tables state times in milliseconds and the decoder counts
// in microseconds, which this factor converts. The decodeAll helpers carry the reads through one
// decoder and then force out what it still holds, while tests about the moment a key appears call
// decode themselves. Key lists are compared as the text made by show, so that a failure prints
// readable bytes.
constexpr std::int64_t kMs = 1000;

// What one read of the terminal brought, and when. Only the distance between the times of
// successive reads matters to the cases.
struct Read {
  std::string bytes;
  std::int64_t atMs;
};

// Feeds the reads, then lets a second pass with no byte, which settles
// whatever is still held.
Keys decodeAll(KeyDecoder& decoder, const std::vector<Read>& reads) {
  Keys keys;
  std::int64_t last = 0;
  for (const Read& read : reads) {
    // The same decoder must take every read, since it keeps the bytes of an unfinished sequence
    // from one call to the next.
    DecodedKeys got = decoder.decode(read.bytes, read.atMs * kMs);
    keys.insert(keys.end(), got.keys.begin(), got.keys.end());
    last = read.atMs;
  }
  // The added 1000 ms is well past the longest delay used with this helper, 100 ms, so a trailing
  // lone ESC or half a character comes out here as keys of its own.
  DecodedKeys settled = decoder.decode("", (last + 1000) * kMs);
  keys.insert(keys.end(), settled.keys.begin(), settled.keys.end());
  // Once everything is settled there must be no deadline left, or a caller would wake for nothing.
  EXPECT_FALSE(settled.waitUntil.has_value());
  return keys;
}

// Starts from a fresh decoder, so that no held byte passes from one case to the next. The delay is
// in microseconds, unlike the times of the reads.
Keys decodeAll(const std::vector<Read>& reads, std::int64_t delayMicros = 25 * kMs) {
  KeyDecoder decoder(delayMicros);
  return decodeAll(decoder, reads);
}

// Puts each key in brackets, so that one key of two bytes, [ab], differs from two keys, [a][b].
// Bytes outside printable ASCII are written in hexadecimal: ESC then A gives [\x1b][A].
std::string show(const Keys& keys) {
  std::string out;
  for (const std::string& key : keys) {
    out += '[';
    // The byte must be unsigned: as a negative char, E9 would shift to a negative index into the
    // digits below.
    for (unsigned char c : key) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        // The high four bits choose the first digit and the low four the second: E9 gives 14 and
        // 9, written e9.
        out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
      }
    }
    out += ']';
  }
  return out;
}

// Makes one key of each byte, so "abc" is three keys. It suits text whose keys are plain
// characters, not those of several bytes.
Keys chars(const std::string& text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// Joins two key lists, for expectations that mix named keys with the characters of a text. The
// left list is taken by value and extended, so the caller's own is untouched.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table. The bytes are a std::string and not a C string because one case holds a
// NUL in its middle, which needs an explicit length.
struct WholeCase {
  const char* name;
  std::string bytes;
  Keys keys;
};

// Cases read in one go (and in two parts, at every split point).
std::vector<WholeCase> wholeCases() {
  using namespace console::keys;
  // ESC, [ and 40 digits, 42 bytes with no final letter. The decoder must give up on it as a
  // sequence and return ESC and the 41 other bytes as typed characters, even when a final letter
  // follows.
  std::string longParameters = "\x1b[" + std::string(40, '1');
  return {
      {"letters", "abc", chars("abc")},
      {"up, normal mode", "\x1b[A", {Up}},
      {"up, application mode", "\x1bOA", {Up}},
      {"down", "\x1b[B", {Down}},
      {"right, application mode", "\x1bOC", {Right}},
      {"left", "\x1b[D", {Left}},
      {"home, three forms", "\x1b[H\x1b[1~\x1b[7~", {Home, Home, Home}},
      {"end, three forms", "\x1bOF\x1b[4~\x1b[8~", {End, End, End}},
      {"insert and delete", "\x1b[2~\x1b[3~", {Insert, Delete}},
      {"page up and down", "\x1b[5~\x1b[6~", {PageUp, PageDown}},
      {"shift+tab", "\x1b[Z", {BackTab}},
      {"keypad enter", "\x1bOM", {Enter}},
      {"f1 to f4, application form",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {function(1), function(2), function(3), function(4)}},
      {"f1 to f12, tilde form",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
       "\x1b[24~",
       {function(1), function(2), function(3), function(4), function(5), function(6), function(7),
        function(8), function(9), function(10), function(11), function(12)}},
      {"f1 and f5, Linux console", "\x1b[[A\x1b[[E", {function(1), function(5)}},
      {"a Linux console key of that form unknown here is dropped whole", "\x1b[[Fq", chars("q")},
      {"ctrl+arrows, xterm",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B",
       {CtrlLeft, CtrlRight, CtrlUp, CtrlDown}},
      {"ctrl+home/end/pages, xterm",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {CtrlHome, CtrlEnd, CtrlPageUp, CtrlPageDown}},
      {"ctrl+insert/delete, xterm", "\x1b[2;5~\x1b[3;5~", {CtrlInsert, CtrlDelete}},
      {"ctrl+arrows, rxvt", "\x1bOd\x1bOc\x1bOa\x1bOb", {CtrlLeft, CtrlRight, CtrlUp, CtrlDown}},
      {"ctrl+home/end/pages, rxvt",
       "\x1b[7^\x1b[8^\x1b[5^\x1b[6^",
       {CtrlHome, CtrlEnd, CtrlPageUp, CtrlPageDown}},
      {"alt+letters",
       "\x1bx\x1bQ\x1b"
       "a\x1bm",
       {scan(45), scan(16), scan(30), scan(50)}},
      {"escape then a digit",
       "\x1b"
       "1",
       {Escape, "1"}},
      {"two escapes", "\x1b\x1b", {Escape, Escape}},
      {"escape then an arrow", "\x1b\x1b[A", {Escape, Up}},
      {"escape then enter", "\x1b\r", {Escape, Enter}},
      {"enter as CR and as LF", "\r\n", {Enter, Enter}},
      {"backspace as DEL and as BS", "\x7f\b", {Backspace, Backspace}},
      {"tab", "\t", {Tab}},
      {"ctrl+c among keys", "a\x03z", {"a", CtrlC, "z"}},
      {"ctrl+b is a key of its own", "\x02", {"\x02"}},
      {"NUL is no key", std::string("a\0b", 3), chars("ab")},
      {"lone escape", "\x1b", {Escape}},
      {"alt+o alone", "\x1bO", {scan(24)}},
      {"shift+up is dropped whole", "\x1b[1;2Ab", chars("b")},
      {"ctrl+f1 is dropped whole", "\x1b[1;5Pq", chars("q")},
      {"unknown application-mode key dropped", "\x1bOxq", chars("q")},
      {"control sequence cut by ctrl+c", "\x1b[1\x03", {Escape, "[", "1", CtrlC}},
      {"control sequence without its end", "\x1b[1;5", Keys{Escape} + chars("[1;5")},
      {"endless parameters are no sequence", longParameters,
       Keys{Escape} + chars(longParameters.substr(1))},
      {"a sequence ended past the longest held is no sequence", longParameters + "f",
       Keys{Escape} + chars(longParameters.substr(1) + "f")},
      // UTF-8 text.
      {"e acute", "\xc3\xa9", {"\x82"}},
      {"light shade", "\xe2\x96\x91", {"\xb0"}},
      {"a character code page 437 lacks is typed as its form",
       "\xe2\x82\xac"
       "a",
       chars("EURa")},
      {"a letter code page 437 lacks is its letter", "PR\xc3\x8aT", chars("PRET")},
      {"a ligature is its two letters", "\xc5\x93uvre", chars("oeuvre")},
      {"a character without a form is refused aloud",
       "\xf0\x9f\x98\x80z",
       {CharacterWithoutForm, "z"}},
      {"a glyph on a control code is not that control", "\xe2\x98\xba", {CharacterWithoutForm}},
      // Bytes that are not UTF-8: each is its Latin-1 character, through the
      // same table.
      {"latin-1 e acute among letters", "caf\xe9 abcdef",
       chars("caf") + Keys{"\x82"} + chars(" abcdef")},
      {"latin-1 e acute at the end", "caf\xe9", chars("caf") + Keys{"\x82"}},
      {"latin-1 letters in a row", "\xe9\xe8\xe0", {"\x82", "\x8a", "\x85"}},
      {"latin-1 degree sign (a lone continuation byte)", "\xb0", {"\xf8"}},
      {"latin-1 y diaeresis (never in UTF-8)", "\xff", {"\x98"}},
      {"continuation bytes in a row start no character",
       "\xb0\xb0\xb0\xb0z",
       {"\xf8", "\xf8", "\xf8", "\xf8", "z"}},
      {"latin-1 E circumflex is its letter", "PR\xcaT", chars("PRET")},
      {"a latin-1 control byte is refused aloud", "\x85z", {CharacterWithoutForm, "z"}},
      {"truncated sequence costs only its own bytes",
       "\xe2\x82x",
       {"\x83", CharacterWithoutForm, "x"}},
      {"overlong form", "\xc0\x80z", {"A", CharacterWithoutForm, "z"}},
      {"surrogate", "\xed\xa0\x80z", {"\xa1", "\xff", CharacterWithoutForm, "z"}},
      {"past the last code point",
       "\xf4\x90\x80\x80z",
       {"\x93", CharacterWithoutForm, CharacterWithoutForm, CharacterWithoutForm, "z"}},
      {"escape inside a character", "\xc3\x1b[A", {"A", Up}},
      // The second byte's narrowed range after E0, ED, F0 and F4, at both of its
      // ends: the first code point in range reads as one character (none of
      // these has a code-page-437 form), one step outside reads as Latin-1
      // bytes. The third and fourth bytes keep the whole range 80-BF, so a
      // range applied to them would refuse these.
      {"E0: U+0800, the first three-byte code point", "\xe0\xa0\x80z", {CharacterWithoutForm, "z"}},
      {"E0: U+0FFF, third byte at its top", "\xe0\xbf\xbfz", {CharacterWithoutForm, "z"}},
      {"E0: second byte 9F is an overlong form",
       "\xe0\x9f\xbfz",
       {"\x85", CharacterWithoutForm, "\xa8", "z"}},
      {"ED: U+D7FF, the last before the surrogates", "\xed\x9f\xbfz", {CharacterWithoutForm, "z"}},
      {"ED: U+D000, third byte at its bottom", "\xed\x80\x80z", {CharacterWithoutForm, "z"}},
      {"E1: no narrowed range", "\xe1\x80\x80z", {CharacterWithoutForm, "z"}},
      {"F0: U+10000, the first four-byte code point",
       "\xf0\x90\x80\x80z",
       {CharacterWithoutForm, "z"}},
      {"F0: second byte 8F is an overlong form",
       "\xf0\x8f\xbf\xbfz",
       {"d", CharacterWithoutForm, "\xa8", "\xa8", "z"}},
      {"F4: U+10FFFF, the last code point", "\xf4\x8f\xbf\xbfz", {CharacterWithoutForm, "z"}},
      {"F1: no narrowed range", "\xf1\x80\x80\x80z", {CharacterWithoutForm, "z"}},
  };
}

// One read at time 0, then the settling call. The latter matters to cases that end unfinished: the
// E9 closing "caf\xe9" could begin a three-byte UTF-8 character, and becomes a Latin-1 e acute
// only when nothing follows.
TEST(KeyDecoder, DecodesEachCaseReadWhole) {
  for (const WholeCase& c : wholeCases()) {
    EXPECT_EQ(show(decodeAll({{c.bytes, 0}})), show(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsDecodesAsReadWhole) {
  for (const WholeCase& c : wholeCases()) {
    // Both parts are non-empty, so a case of one byte has no split to run. ESC [ A is tried as
    // ESC, then [ A, and as ESC [, then A.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      // The second part comes 5 ms later, inside the default delay of 25 ms; at or past the delay
      // the first part would be settled alone and the keys could differ.
      Keys keys = decodeAll({{c.bytes.substr(0, split), 0}, {c.bytes.substr(split), 5}});
      EXPECT_EQ(show(keys), show(c.keys)) << c.name << ", split after byte " << split;
    }
  }
}

// A row whose result depends on the gaps between reads. Both atMs and delayMs are in milliseconds.
struct TimedCase {
  const char* name;
  std::vector<Read> reads;
  std::int64_t delayMs;
  Keys keys;
};

// The delay runs from the last byte received, not from the first: with 100 ms, ESC [ A at 0, 60
// and 120 is still Up, although 120 ms pass in all. With 25 ms, the ESC is settled before [ is
// looked at, and three separate keys result. Half a UTF-8 character follows the same rule: C3 then
// A9 is e acute after 20 ms, but after 60 ms each byte is read as Latin-1, giving A and (c).
TEST(KeyDecoder, BytesApartByMoreThanTheDelayAreKeysOfTheirOwn) {
  using namespace console::keys;
  const TimedCase cases[] = {
      {"arrow bytes 10 ms apart", {{"\x1b", 0}, {"[", 10}, {"A", 20}}, 25, {Up}},
      {"arrow bytes 60 ms apart", {{"\x1b", 0}, {"[", 60}, {"A", 120}}, 25, chars("\x1b[A")},
      {"arrow bytes 60 ms apart, delay 100 ms", {{"\x1b", 0}, {"[", 60}, {"A", 120}}, 100, {Up}},
      {"application arrow 60 ms apart, delay 100 ms",
       {{"\x1b", 0}, {"O", 60}, {"A", 120}},
       100,
       {Up}},
      {"escape, then a letter late", {{"\x1b", 0}, {"x", 60}}, 25, {Escape, "x"}},
      {"escape, then a letter in time", {{"\x1b", 0}, {"x", 20}}, 25, {scan(45)}},
      {"half a character, then the rest late", {{"\xc3", 0}, {"\xa9", 60}}, 25, chars("A(c)")},
      {"half a character, then a letter late",
       {{"\xe2\x82", 0}, {"x", 60}},
       25,
       {"\x83", CharacterWithoutForm, "x"}},
      {"half a character, then the rest in time", {{"\xc3", 0}, {"\xa9", 20}}, 25, {"\x82"}},
  };
  for (const TimedCase& c : cases) {
    EXPECT_EQ(show(decodeAll(c.reads, c.delayMs * kMs)), show(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, HeldBytesSayWhenTheyWillBeReadAsTheyAre) {
  KeyDecoder decoder(25 * kMs);
  // The a is given at once though the read ends in an unfinished sequence; only the ESC is held,
  // until 1000 + 25 = 1025 ms.
  DecodedKeys first = decoder.decode("a\x1b", 1000 * kMs);
  EXPECT_EQ(show(first.keys), "[a]");
  ASSERT_TRUE(first.waitUntil.has_value());
  EXPECT_EQ(*first.waitUntil, 1025 * kMs);

  // One microsecond before the deadline nothing is released, and a read without bytes must not
  // push the deadline back.
  DecodedKeys early = decoder.decode("", 1025 * kMs - 1);
  EXPECT_TRUE(early.keys.empty());
  EXPECT_EQ(early.waitUntil, first.waitUntil);

  // A further byte of the sequence starts the delay again.
  DecodedKeys more = decoder.decode("[", 1024 * kMs);
  EXPECT_TRUE(more.keys.empty());
  // The new deadline is 1024 + 25 = 1049 ms, counted from the [ and no longer from the ESC.
  EXPECT_EQ(more.waitUntil, std::optional<std::int64_t>(1049 * kMs));

  // The deadline itself counts as passed: at exactly 1049 ms both held bytes come out, as two
  // keys.
  DecodedKeys late = decoder.decode("", 1049 * kMs);
  EXPECT_EQ(show(late.keys), "[\\x1b][[]");
  EXPECT_FALSE(late.waitUntil.has_value());

  // The b, at the same moment, is a plain key: nothing of the abandoned sequence is left to join
  // it.
  DecodedKeys nothingHeld = decoder.decode("b", 1049 * kMs);
  EXPECT_EQ(show(nothingHeld.keys), "[b]");
  EXPECT_FALSE(nothingHeld.waitUntil.has_value());
}

// Strings handed to the constructor add to the built-in forms and never replace them: ESC [ A
// stays Up although the list says Down.
TEST(KeyDecoder, TakesTheTerminalsOwnKeyStrings) {
  using namespace console::keys;
  KeyDecoder decoder(25 * kMs, {{"\x1b[192z", function(11)},
                                {"\x1b[M", Delete},
                                {"\x1b[A", Down},        // a built-in form keeps its meaning
                                {"\x7f", Delete},        // a single byte keeps its meaning
                                {"\x1b", function(12)},  // so does a lone Escape
                                {"\x1b[9q", ""}});       // no key: ignored
  // All five arrive in one read, so each sequence must end exactly where the next begins. The lone
  // ESC stands last because a byte after it could make it the start of something else.
  Keys keys = decodeAll(decoder, {{"\x1b[192z\x1b[M\x1b[A\x7f\x1b", 0}});
  EXPECT_EQ(show(keys), show({function(11), Delete, Up, Backspace, Escape}));
}

// A complete sequence that no longer one begins with is a key as soon as it
// has come, without waiting for the escape delay; one that a longer sequence
// begins with waits for the delay (or the rest).
TEST(KeyDecoder, ACompleteSequenceIsAKeyAtOnce) {
  using namespace console::keys;
  // An empty atOnce means that the bytes must still be held after the read.
  struct Case {
    const char* bytes;
    Keys atOnce;
  };
  const Case cases[] = {
      {"\x1b[A", {Up}},          {"\x1b[3~", {Delete}},
      {"\x1bOP", {function(1)}}, {"\x1b[1;5D", {CtrlLeft}},
      {"a\x1b[B", {"a", Down}},  {"\x1b[1", {}},  // ESC [ 1 ~ and others may follow
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(25 * kMs);
    // A single call with no settling one after it, unlike decodeAll, which would hide whether a
    // key came at once or only after the delay.
    DecodedKeys got = decoder.decode(c.bytes, 0);
    EXPECT_EQ(show(got.keys), show(c.atOnce)) << show({c.bytes});
    // In these cases a deadline goes with an empty result and with no other: ESC [ 1 waits, while
    // a then ESC [ B leaves nothing held.
    EXPECT_EQ(got.waitUntil.has_value(), c.atOnce.empty()) << show({c.bytes});
  }
}

// The decoder must also hold the beginnings of strings it was given, not only those of the
// built-in forms. The 6 bytes give five splits, each with a new decoder and 5 ms between the
// parts.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsSplitAcrossReads) {
  using namespace console::keys;
  const std::string bytes = "\x1b[192z";
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    KeyDecoder decoder(25 * kMs, {{bytes, function(11)}});
    Keys keys = decodeAll(decoder, {{bytes.substr(0, split), 0}, {bytes.substr(split), 5}});
    EXPECT_EQ(show(keys), show({function(11)})) << "split after byte " << split;
  }
}

// A whole number is brought into the range 1 to 1000 ms: 0 gives 1 and 5000 gives 1000. Text with
// a sign, a space or a unit, like no text at all, gives the default of 25 ms, and so does
// 99999999999, which is not cut down to 1000.
TEST(EscapeDelay, ComesFromTheEnvironmentWhenSane) {
  // The value is passed as the environment would give it, with a null pointer for a variable that
  // is not set, so the test leaves the real environment alone.
  struct Case {
    const char* value;
    std::int64_t micros;
  };
  const Case cases[] = {
      {nullptr, 25 * kMs},  {"", 25 * kMs},     {"100", 100 * kMs},   {"1", 1 * kMs},
      {"1000", 1000 * kMs}, {"0", 1 * kMs},     {"5000", 1000 * kMs}, {"abc", 25 * kMs},
      {"-5", 25 * kMs},     {"10ms", 25 * kMs}, {" 50", 25 * kMs},    {"99999999999", 25 * kMs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::escapeDelayMicros(c.value), c.micros)
        << (c.value == nullptr ? "(unset)" : c.value);
  }
}

}  // namespace
