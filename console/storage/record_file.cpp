/*
 * Writes and reads data files as fields parted by commas, blanks or CR LF line ends. A writer
 * gathers bytes in pending_ through put, which also tracks the column for the 14-byte zones; they
 * end up in a replacement file or in an append made in place. close puts the result in its place,
 * while takeAppend, takeSmallContents and closeUnpublished hand it to the caller instead. Each
 * operation first checks the mode chosen by open, and a failed write or close abandons the file.
 */
#include "console/storage/record_file.h"

#include <algorithm>
#include <stdexcept>

#include "console/storage/durable_file.h"
#include "console/text/numbers.h"
#include "console/text/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr std::size_t kZoneWidth = 14;
// An Output file's bytes are handed to the system in pieces of about this size;
// the temporary file hides them, so no piece needs to end on a line end.
constexpr std::size_t kOutputChunk = 64 * 1024;

// The plain form of a number without its sign blank and trailing blank.
std::string bareNumber(double value) {
  // With the number form's blank on each side, " 12 " becomes "12"; a negative number has its
  // minus sign in front and loses only the trailing blank.
  std::string text = formatNumber(value);
  if (!text.empty() && text.back() == kBlank) text.pop_back();
  if (!text.empty() && text.front() == kBlank) text.erase(0, 1);
  return text;
}

// True when a plain write of `text`, followed by a line end, would not read
// back as the same text.
bool needsQuotes(std::string_view text) {
  // An empty text reads back from a bare line end: readItem stops at once on the CR and returns
  // "".
  if (text.empty()) return false;
  return text.front() == kBlank || text.back() == kBlank || text.front() == kQuote ||
         text.find_first_of(",\r\n") != std::string_view::npos;
}

}  // namespace

// A writer destroyed without close drops its output, so close must be called for the data to
// count.
RecordFile::~RecordFile() { abandon(); }

void RecordFile::open(const fs::path& directory, std::string_view name, FileMode mode) {
  name_ = std::string(name);
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw RunTimeError(ErrorCode::BadFileNumber, name_);
  fs::path target = directory / fs::path(name_);
  // A name ending in "/" has no file part and is refused like an empty one.
  if (target.filename().empty()) throw RunTimeError(ErrorCode::BadFileNumber, name_);
  mode_ = mode;
  input_.close();
  pending_.clear();
  handedToTemporary_ = false;
  column_ = 0;
  append_.reset();
  directory_ = directory;
  if (mode == FileMode::Input) {
    input_.open(target, name_);
  } else {
    // Only a plain name, without a folder part, can be appended in place. Otherwise, or when
    // measureForAppend gives nothing, append_ stays empty and the replacement below starts from
    // the old data.
    if (mode == FileMode::Append && fs::path(name_).filename() == fs::path(name_))
      append_ = measureForAppend(directory, name_);
    if (!append_)
      replacement_.open(
          target, name_,
          mode == FileMode::Append ? ReplacementStart::OldData : ReplacementStart::Empty);
  }
  open_ = true;
}

void RecordFile::requireOpen() const {
  if (!open_) throw RunTimeError(ErrorCode::BadFileNumber, name_);
}

void RecordFile::requireWritable() const {
  requireOpen();
  if (mode_ == FileMode::Input) throw RunTimeError(ErrorCode::BadFileMode, name_);
}

void RecordFile::requireReadable() const {
  requireOpen();
  // Reading a file open for writing counts as reading past its end, in keeping with atEnd, which
  // is true for such a file.
  if (mode_ != FileMode::Input) throw RunTimeError(ErrorCode::InputPastEnd, name_);
}

void RecordFile::put(std::string_view bytes) {
  // The column counts bytes, not characters, and put does not look for line ends: whoever puts one
  // must call lineEnded after it.
  pending_.append(bytes);
  column_ += bytes.size();
  // An append in place keeps its few new bytes until close.
  if (pending_.size() >= kOutputChunk && !append_) writePending();
}

void RecordFile::lineEnded() { column_ = 0; }

void RecordFile::writePending() {
  // Set before the write, since from here pending_ no longer holds the whole contents and
  // takeSmallContents must refuse.
  handedToTemporary_ = true;
  try {
    replacement_.write(pending_);
  } catch (...) {
    abandon();
    throw;
  }
  pending_.clear();
}

void RecordFile::writeItem(double number) {
  requireWritable();
  put(formatNumber(number));
}

void RecordFile::writeItem(int number) {
  requireWritable();
  put(formatNumber(number));
}

void RecordFile::writeItem(std::string_view text) {
  requireWritable();
  put(text);
}

bool readsBackOnItsOwnLine(std::string_view text) {
  if (text.find(kEndOfDataByte) != std::string_view::npos) return false;
  // A quoted field ends at the first quote inside it, so a"b passes because it is written bare,
  // while a"b,c needs quotes and fails.
  return !needsQuotes(text) || text.find(kQuote) == std::string_view::npos;
}

bool readsBackAsQuotedField(std::string_view text) {
  return text.find(kEndOfDataByte) == std::string_view::npos &&
         text.find(kQuote) == std::string_view::npos;
}

void RecordFile::writeTextItem(std::string_view text) {
  requireWritable();
  // Both refusals come before put, so a rejected text leaves the line as it was.
  if (text.find(kEndOfDataByte) != std::string_view::npos)
    throw std::invalid_argument("a byte 26 would end the data of " + name_);
  if (!needsQuotes(text)) {
    put(text);
    return;
  }
  if (text.find(kQuote) != std::string_view::npos)
    throw std::invalid_argument("a text that needs quotes holds a double quote, for " + name_);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += kQuote;
  quoted += text;
  quoted += kQuote;
  put(quoted);
}

void RecordFile::nextZone() {
  requireWritable();
  // At column 5 this adds 9 blanks; at column 14 or 0 it adds a full 14, so a number that exactly
  // fills its zone is followed by an empty one.
  put(std::string(kZoneWidth - column_ % kZoneWidth, kBlank));
}

void RecordFile::endLine() {
  requireWritable();
  put("\r\n");
  lineEnded();
}

void RecordFile::writeQuoted(const std::vector<QuotedValue>& values) {
  requireWritable();
  std::string line;
  // A text a and the number 12 give "a",12 with no blanks around the comma.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ',';
    if (const auto* text = std::get_if<std::string>(&values[i])) {
      line += kQuote;
      line += *text;
      line += kQuote;
    } else {
      line += bareNumber(std::get<double>(values[i]));
    }
  }
  line += "\r\n";
  put(line);
  lineEnded();
}

void RecordFile::skipBlanks() {
  while (input_.peek() == kBlank) input_.take();
}

void RecordFile::skipSeparator() {
  // Takes the blanks after a field and at most one separator: a comma, or a CR with the LF that
  // may follow. Two commas in a row therefore leave an empty field between them.
  skipBlanks();
  const int next = input_.peek();
  if (next == ',') {
    input_.take();
  } else if (next == '\r') {
    input_.take();
    if (input_.peek() == '\n') input_.take();
  }
}

void RecordFile::readItem(std::string& text) {
  requireReadable();
  skipBlanks();
  const int first = input_.peek();
  if (first < 0) throw RunTimeError(ErrorCode::InputPastEnd, name_);
  text.clear();
  if (first == kQuote) {
    input_.take();
    // The closing quote is taken only if there is one; when the data ends first, the text read so
    // far is kept.
    if (input_.takeUntil("\"", text) == kQuote) input_.take();
  } else {
    input_.takeUntil(",\r", text);
    // Bare line feeds inside an unquoted field are dropped and trailing blanks trimmed, which is
    // why needsQuotes asks for quotes around texts holding either.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    while (!text.empty() && text.back() == kBlank) text.pop_back();
  }
  skipSeparator();
}

void RecordFile::readItem(double& number) {
  requireReadable();
  skipBlanks();
  if (input_.peek() < 0) throw RunTimeError(ErrorCode::InputPastEnd, name_);
  field_.clear();
  // A blank ends a number too, so numbers padded to their zones read one by one: in "12   7" the
  // first field is "12", and skipSeparator passes the blanks before 7.
  input_.takeUntil(" ,\r", field_);
  try {
    number = numericValue(field_);
  } catch (const RunTimeError& error) {
    // Thrown again so that the error carries this file's name.
    throw RunTimeError(error.code, name_);
  }
  skipSeparator();
}

bool RecordFile::atEnd() const {
  requireOpen();
  return mode_ != FileMode::Input || input_.peek() < 0;
}

void RecordFile::close() {
  if (!open_) return;
  if (mode_ == FileMode::Input) {
    open_ = false;
    input_.close();
    return;
  }
  try {
    // An append in place still has all its new bytes in pending_, since put never hands them over
    // early. A replacement gets only the last piece here, and must be prepared before it is
    // published.
    if (append_) {
      append_->bytes = std::move(pending_);
      std::vector<AppendedFile> files{std::move(*append_)};
      append_.reset();
      appendAlone(directory_, files);
    } else {
      replacement_.prepare(pending_);
      replacement_.publish();
    }
  } catch (...) {
    // Leaves the file closed, so a second close returns at once and a later write throws
    // BadFileNumber.
    abandon();
    throw;
  }
  pending_.clear();
  open_ = false;
}

AppendedFile RecordFile::takeAppend() {
  requireWritable();
  // Only an append in place can be taken; one that fell back to a replacement is refused and stays
  // open.
  if (!append_) throw RunTimeError(ErrorCode::BadFileMode, name_);
  AppendedFile file = std::move(*append_);
  file.bytes = std::move(pending_);
  append_.reset();
  pending_.clear();
  open_ = false;
  return file;
}

std::optional<std::string> RecordFile::takeSmallContents(std::size_t largest) {
  requireWritable();
  // On nullopt the file stays open and can still be closed normally. Since put hands over pending_
  // once it reaches 65536 bytes, contents of that size or more are refused whatever `largest`
  // says.
  if (mode_ != FileMode::Output || handedToTemporary_ || pending_.size() > largest)
    return std::nullopt;
  // Moved out first, because abandon clears pending_.
  std::string contents = std::move(pending_);
  abandon();
  return contents;
}

HandedOverReplacement RecordFile::closeUnpublished() {
  requireWritable();
  if (append_) throw RunTimeError(ErrorCode::BadFileMode, name_);
  HandedOverReplacement handed;
  try {
    // Goes as far as close does but stops short of publish: the prepared replacement passes to the
    // caller, who then has to publish it.
    replacement_.prepare(pending_);
    handed = replacement_.handOver();
  } catch (...) {
    abandon();
    throw;
  }
  pending_.clear();
  open_ = false;
  return handed;
}

void RecordFile::abandon() noexcept {
  replacement_.abandon();
  append_.reset();
  pending_.clear();
  input_.close();
  open_ = false;
}

}  // namespace console
