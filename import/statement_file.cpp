#include "import/statement_file.h"

#include <cerrno>

#include "console/text/cp437.h"
#include "import/statement_error.h"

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

// Follows the bytes of a text through UTF-8's rules, one block after the other.
class Utf8Check {
 public:
  // State carries over between calls, so a character split across two blocks is still followed
  // correctly. In Windows-1252, "é" before "e" is E9 65: E9 announces two continuation bytes, 65
  // is not one, and the text is ruled out.
  void take(std::string_view bytes) {
    for (char ch : bytes) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (following_ > 0) {
        if ((c & 0xC0) != 0x80) valid_ = false;
        --following_;
      } else if (c >= 0x80) {
        if (c >= 0xC2 && c <= 0xDF)
          following_ = 1;
        else if (c >= 0xE0 && c <= 0xEF)
          following_ = 2;
        else if (c >= 0xF0 && c <= 0xF4)
          following_ = 3;
        else
          valid_ = false;
      }
    }
  }
  // A text that stops in the middle of a character is not valid either, which can only be known
  // once the last block is in.
  bool valid() const { return valid_ && following_ == 0; }
  bool broken() const { return !valid_; }

 private:
  int following_ = 0;
  bool valid_ = true;
};

}  // namespace

StatementFile::StatementFile(const std::filesystem::path& path) {
  if (int error = file_.open(path); error != 0) throw StatementError(0, openingRefusal(error));
  if (!file_.isRegularFile()) throw StatementError(0, "n'est pas un fichier ordinaire");
  if (file_.size() > kLargestStatement)
    throw StatementError(0, "plus de 64 Mio, trop grand pour un relevé");
  encoding_ = detectEncoding();
  // Detection leaves the buffer and offset wherever it stopped, so reading must start over.
  rewind();
}

// Names the descriptor already open, so a reader that wants a path gets this same file even if the
// original path now leads elsewhere. It works only while this object keeps the file open.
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
  const std::string start = firstBytes(kByteOrderMark.size());
  if (start == kByteOrderMark) return TextEncoding::Utf8;
  Utf8Check check;
  rewind();
  while (fill()) {
    check.take(buffer_);
    // A byte no UTF-8 text holds: the rest need not be read.
    if (check.broken()) return TextEncoding::Windows1252;
    // Dropped so that the next block is not checked twice and the whole file never sits in memory.
    buffer_.clear();
  }
  return check.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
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
  // The failure belongs to the line being assembled, one past the last line returned.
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
  while (true) {
    const std::size_t end = buffer_.find('\n', position_);
    if (end != std::string::npos) {
      line.assign(buffer_, position_, end - position_);
      position_ = end + 1;
      break;
    }
    // Keep only what is still to be read, so the buffer holds about one block.
    buffer_.erase(0, position_);
    position_ = 0;
    if (!fill()) {
      // A last line without a newline still counts: "a\r\nb" gives "a", then "b", then false.
      if (buffer_.empty()) return false;
      line = buffer_;
      buffer_.clear();
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++lineNumber_;
  if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  if (encoding_ == TextEncoding::Windows1252) line = windows1252ToUtf8(line);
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
