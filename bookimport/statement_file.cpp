#include "bookimport/statement_file.h"

#include <cerrno>

#include "bookimport/statement_error.h"
#include "console/text/cp437.h"

namespace bookimport {

namespace {

constexpr std::size_t kBlock = std::size_t{64} << 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string openingRefusal(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "fichier introuvable";
    case EACCES:
    case EPERM:
      return "lecture refusée";
    case ELOOP:
      return "lien symbolique sans fin";
    default:
      return "ouverture impossible";
  }
}

// Follows the bytes of a text through UTF-8's rules, one block after the
// other, and the line each byte is on (LF, CR LF and a lone CR each end one).
class Utf8Check {
 public:
  void take(std::string_view bytes) {
    for (char ch : bytes) {
      const unsigned char c = static_cast<unsigned char>(ch);
      countLine(c);
      if (following_ > 0) {
        // A lead byte whose character breaks off is the stray byte, on its
        // own line: the byte that broke it (a ';', a line end) may be sound.
        if ((c & 0xC0) != 0x80) {
          invalidAt(leadLine_, lead_);
          following_ = 0;
        } else if (--following_ == 0 && !broken_) {
          ++characters_;
        }
      } else if (c >= 0x80) {
        lead_ = c;
        leadLine_ = line_;
        if (c >= 0xC2 && c <= 0xDF)
          following_ = 1;
        else if (c >= 0xE0 && c <= 0xEF)
          following_ = 2;
        else if (c >= 0xF0 && c <= 0xF4)
          following_ = 3;
        else
          invalid(c);
        broken_ = false;
      }
    }
  }
  // The end of the text: a character it cuts short is a stray lead byte too.
  void end() {
    if (following_ == 0) return;
    following_ = 0;
    invalidAt(leadLine_, lead_);
  }
  bool valid() const { return firstInvalidLine_ == 0 && following_ == 0; }
  // Both a character of several bytes and a byte no UTF-8 text holds: a
  // UTF-8 text with a stray byte, not a Windows-1252 one.
  bool mixed() const { return firstInvalidLine_ != 0 && characters_ != 0; }
  int firstInvalidLine() const { return firstInvalidLine_; }
  unsigned char firstInvalidByte() const { return firstInvalidByte_; }

 private:
  void invalid(unsigned char c) { invalidAt(line_, c); }
  void invalidAt(int line, unsigned char c) {
    broken_ = true;
    if (firstInvalidLine_ != 0) return;
    firstInvalidLine_ = line;
    firstInvalidByte_ = c;
  }
  void countLine(unsigned char c) {
    if (c == '\n' && !afterCr_) ++line_;
    if (c == '\r') ++line_;
    afterCr_ = c == '\r';
  }
  int following_ = 0;
  unsigned char lead_ = 0;  // the lead byte of the current sequence
  int leadLine_ = 0;        // and its line
  bool broken_ = false;     // the current sequence is not UTF-8
  long characters_ = 0;     // sequences of several bytes that are UTF-8
  int line_ = 1;
  bool afterCr_ = false;
  int firstInvalidLine_ = 0;
  unsigned char firstInvalidByte_ = 0;
};

std::string hexByte(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

}  // namespace

StatementFile::StatementFile(const std::filesystem::path& path) {
  if (int error = file_.open(path); error != 0) throw StatementError(0, openingRefusal(error));
  if (!file_.isRegularFile()) throw StatementError(0, "n'est pas un fichier ordinaire");
  if (file_.size() > kLargestStatement)
    throw StatementError(0, "plus de 64 Mio, trop grand pour un relevé");
  encoding_ = detectEncoding();
  rewind();
}

std::string StatementFile::openedName() const {
  return "/proc/self/fd/" + std::to_string(file_.descriptor());
}

std::string StatementFile::firstBytes(std::size_t count) const {
  std::string bytes(count, '\0');
  const ssize_t got = file_.readAt(bytes.data(), count, 0);
  // A failed read is no empty file: taken for one, the statement's form
  // would be guessed from nothing.
  if (got < 0) throw StatementError(0, "lecture impossible");
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

TextEncoding StatementFile::detectEncoding() {
  Utf8Check check;
  rewind();
  while (fill()) {
    check.take(buffer_);
    buffer_.clear();
  }
  check.end();
  if (check.valid()) return TextEncoding::Utf8;
  // A file in UTF-8 with one stray byte is refused at that byte's line,
  // rather than read whole as Windows-1252 and misread everywhere else. The
  // byte order mark is itself a character of three UTF-8 bytes: a file that
  // starts with it and holds a stray byte is such a file.
  if (check.mixed())
    throw StatementError(check.firstInvalidLine(),
                         "octet " + hexByte(check.firstInvalidByte()) +
                             " qui n'est pas de l'UTF-8, alors que le reste du relevé l'est");
  return TextEncoding::Windows1252;
}

void StatementFile::rewind() {
  buffer_.clear();
  position_ = 0;
  offset_ = 0;
  ended_ = false;
  lineNumber_ = 0;
}

bool StatementFile::fill() {
  if (ended_) return false;
  std::string block(kBlock, '\0');
  const ssize_t got = file_.readAt(block.data(), kBlock, offset_);
  if (got < 0) throw StatementError(lineNumber_ + 1, "lecture impossible");
  if (got == 0) {
    ended_ = true;
    return false;
  }
  offset_ += got;
  buffer_.append(block.data(), static_cast<std::size_t>(got));
  return true;
}

bool StatementFile::nextLine(std::string& line) {
  // Where the search for the line end goes on: each byte is looked at once,
  // however long the line (an OFX 2 statement may be one line of megabytes).
  std::size_t searched = position_;
  while (true) {
    std::size_t end = buffer_.find_first_of("\r\n", searched);
    if (end != std::string::npos) {
      // A CR at the end of what has been read may be the first half of CR LF.
      if (buffer_[end] == '\r' && end + 1 == buffer_.size() && !ended_) {
        end -= position_;
        buffer_.erase(0, position_);
        position_ = 0;
        fill();
      }
      line.assign(buffer_, position_, end - position_);
      const bool crLf =
          buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n';
      position_ = end + (crLf ? 2 : 1);
      break;
    }
    // Keep only what is still to be read, so the buffer holds about one line.
    searched = buffer_.size() - position_;
    buffer_.erase(0, position_);
    position_ = 0;
    if (!fill()) {
      if (buffer_.empty()) return false;
      line = buffer_;
      buffer_.clear();
      break;
    }
  }
  ++lineNumber_;
  if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  if (encoding_ == TextEncoding::Windows1252) line = windows1252ToUtf8(line);
  return true;
}

bool StatementFile::nextBlock(std::string& block) {
  const bool first = offset_ == 0;
  if (position_ >= buffer_.size()) {
    buffer_.clear();
    position_ = 0;
    if (!fill()) return false;
  }
  block.assign(buffer_, position_);
  buffer_.clear();
  position_ = 0;
  if (first && block.starts_with(kByteOrderMark)) block.erase(0, kByteOrderMark.size());
  if (encoding_ == TextEncoding::Windows1252) block = windows1252ToUtf8(block);
  return true;
}

std::string windows1252ToUtf8(std::string_view text) {
  static const char32_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string utf8;
  utf8.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      utf8 += ch;
    else
      console::appendUtf8(utf8, c < 0xA0 ? kHigh[c - 0x80] : char32_t{c});
  }
  return utf8;
}

}  // namespace bookimport
