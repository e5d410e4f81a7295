/*
 * Turns an AppendRecord into the bytes kept on disk and back again. appendRecordText joins a
 * heading, an optional decision line and one entry per file, then closes them with a hash of
 * everything before it. readAppendRecord goes the other way: it tests the heading and the closing
 * hash first, and only bytes that pass reach readBody, where a single Reader moves forward through
 * the entries. Writers and readers share the order of fields and their separators by convention
 * alone, so a change in one needs the same change in the other.
 */
#include "console/storage/append_record.h"

#include <optional>

#include "console/storage/durable_file.h"
#include "datafiles/data_file_names.h"

namespace console {

namespace fs = std::filesystem;

namespace {

// The digit tells the forms apart before anything else is read, so a changed entry layout needs a
// new heading.
constexpr std::string_view kHeading = "TRESOVIA ajout 2\n";
// The heading of the first form, which bound no file.
constexpr std::string_view kUnboundHeading = "TRESOVIA ajout 1\n";
constexpr std::string_view kUnboundEnd = "fin\n";
constexpr std::string_view kDecidedByIntent = "unité\n";
// An append entry starts with the digits of its name's length, so this letter is enough to tell
// the two kinds of entry apart.
constexpr std::string_view kRewriteMark = "r ";
constexpr std::string_view kEndMark = "fin ";

void appendNumber(std::string& text, std::uint64_t value) {
  text += std::to_string(value);
  text += ' ';
}

// The length counts bytes and comes first, so the bytes need no escaping: blanks, colons and line
// ends inside a tail pass unchanged. "a b" becomes "3:a b". No blank follows; the caller adds the
// separator.
void appendCounted(std::string& text, std::string_view bytes) {
  text += std::to_string(bytes.size());
  text += ':';
  text += bytes;
}

// "LENGTH:NAME DEVICE INODE LENGTH DATAEND DATAHASH NEWLENGTH NEWHASH LENGTH:TAIL".
std::string appendLine(const AppendedFile& file) {
  std::string line;
  appendCounted(line, file.name);
  line += ' ';
  appendNumber(line, file.device);
  appendNumber(line, file.inode);
  appendNumber(line, static_cast<std::uint64_t>(file.lengthBefore));
  appendNumber(line, static_cast<std::uint64_t>(file.dataEnd));
  appendNumber(line, file.dataHash);
  // Length and hash are taken from the new bytes themselves, not from newLength and newHash.
  // readAppend fills those two and leaves the bytes empty, so a record that was read back would be
  // written here with length 0.
  appendNumber(line, file.bytes.size());
  appendNumber(line, contentHash(file.bytes));
  appendCounted(line, file.tail);
  line += '\n';
  return line;
}

// "r LENGTH:NAME DEVICE INODE LENGTH:OLD LENGTH:NEW".
std::string rewriteLine(const RewrittenFile& file) {
  std::string line(kRewriteMark);
  appendCounted(line, file.name);
  line += ' ';
  appendNumber(line, file.device);
  appendNumber(line, file.inode);
  appendCounted(line, file.oldBytes);
  line += ' ';
  appendCounted(line, file.newBytes);
  line += '\n';
  return line;
}

// Reads the bytes of one record, each reader advancing `position`.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Decimal digits up to `stop`, which is passed; nullopt when there are
  // none, or more than 64 bits hold.
  std::optional<std::uint64_t> number(char stop) {
    const std::size_t end = bytes_.find(stop, position_);
    // The largest 64-bit value has 20 digits, so a longer field is refused before any digit is
    // looked at. A refusal leaves the position where it was.
    if (end == std::string_view::npos || end == position_ || end - position_ > 20)
      return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = position_; i < end; ++i) {
      if (bytes_[i] < '0' || bytes_[i] > '9') return std::nullopt;
      const auto digit = static_cast<std::uint64_t>(bytes_[i] - '0');
      // Tests before multiplying, since unsigned arithmetic would wrap silently. After
      // 1844674407370955161 a digit 5 still fits and gives the largest value, while a digit 6
      // lowers the bound to 1844674407370955160 and is refused.
      if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    position_ = end + 1;
    return value;
  }

  // A length or an offset of a data file.
  std::optional<off_t> offset(char stop) {
    std::optional<std::uint64_t> value = number(stop);
    // The bound is 128 MiB, so the value converts to off_t without loss and the sum of two such
    // lengths stays far from overflow.
    if (!value || *value > static_cast<std::uint64_t>(kLargestDataFile) * 2) return std::nullopt;
    return static_cast<off_t>(*value);
  }

  // "LENGTH:BYTES".
  std::optional<std::string> counted() {
    std::optional<off_t> length = offset(':');
    // Compared with what remains after the colon, so the position can never pass the end of the
    // bytes; take and number rely on that.
    if (!length || static_cast<std::size_t>(*length) > bytes_.size() - position_)
      return std::nullopt;
    std::string text(bytes_.substr(position_, static_cast<std::size_t>(*length)));
    position_ += static_cast<std::size_t>(*length);
    return text;
  }

  // Passes `expected` only when it comes next; otherwise nothing moves, so a caller can try
  // another form at the same place.
  bool take(std::string_view expected) {
    if (bytes_.substr(position_, expected.size()) != expected) return false;
    position_ += expected.size();
    return true;
  }

  bool atEnd() const { return position_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// A data file of the folder's own list, by its plain name.
std::optional<std::string> dataFileName(Reader& reader) {
  std::optional<std::string> name = reader.counted();
  if (!name || !datafiles::isDataFileName(*name) || !reader.take(" ")) return std::nullopt;
  return name;
}

std::optional<AppendedFile> readAppend(Reader& reader, const fs::path& folder) {
  AppendedFile file;
  std::optional<std::string> name = dataFileName(reader);
  if (!name) return std::nullopt;
  std::optional<std::uint64_t> device = reader.number(' ');
  std::optional<std::uint64_t> inode = reader.number(' ');
  std::optional<off_t> length = reader.offset(' ');
  std::optional<off_t> dataEnd = reader.offset(' ');
  std::optional<std::uint64_t> dataHash = reader.number(' ');
  std::optional<off_t> newLength = reader.offset(' ');
  std::optional<std::uint64_t> newHash = reader.number(' ');
  std::optional<std::string> tail = reader.counted();
  // The fields are read without stopping at a failure, and this one test refuses the entry if any
  // is missing. The presence checks must stay first, because the later ones dereference the
  // values. The tail must fill the file exactly from dataEnd: with a length of 120 and a dataEnd
  // of 117 it has 3 bytes.
  if (!device || !inode || !length || !dataEnd || !dataHash || !newLength || !newHash || !tail ||
      *dataEnd > *length || static_cast<off_t>(tail->size()) != *length - *dataEnd ||
      tail->size() > kLongestTail || !reader.take("\n"))
    return std::nullopt;
  file.name = *name;
  file.target = folder / *name;
  file.device = *device;
  file.inode = *inode;
  file.lengthBefore = *length;
  file.dataEnd = *dataEnd;
  file.dataHash = *dataHash;
  file.newLength = *newLength;
  file.newHash = *newHash;
  file.tail = std::move(*tail);
  return file;
}

std::optional<RewrittenFile> readRewrite(Reader& reader, const fs::path& folder) {
  RewrittenFile file;
  std::optional<std::string> name = dataFileName(reader);
  if (!name) return std::nullopt;
  std::optional<std::uint64_t> device = reader.number(' ');
  std::optional<std::uint64_t> inode = reader.number(' ');
  std::optional<std::string> oldBytes = reader.counted();
  if (!device || !inode || !oldBytes || !reader.take(" ")) return std::nullopt;
  std::optional<std::string> newBytes = reader.counted();
  // The writers do not test the size limits, so whoever builds a record must keep to them: a
  // larger rewrite or tail would be written with a fitting hash and then read back as Damaged.
  if (!newBytes || oldBytes->size() > kLargestRewrite || newBytes->size() > kLargestRewrite ||
      !reader.take("\n"))
    return std::nullopt;
  file.name = *name;
  file.target = folder / *name;
  file.device = *device;
  file.inode = *inode;
  file.oldBytes = std::move(*oldBytes);
  file.newBytes = std::move(*newBytes);
  return file;
}

// The body's lines, after the heading; false for bytes that are not lines of ours.
bool readBody(std::string_view body, const fs::path& folder, AppendRecord& record) {
  Reader reader(body);
  record = AppendRecord{};
  // Without this line the decision stays ByTheFiles, the default.
  if (reader.take(kDecidedByIntent)) record.decision = AppendDecision::ByTheIntentRecord;
  while (!reader.atEnd()) {
    if (reader.take(kRewriteMark)) {
      std::optional<RewrittenFile> file = readRewrite(reader, folder);
      if (!file) return false;
      record.rewrites.push_back(std::move(*file));
      continue;
    }
    std::optional<AppendedFile> file = readAppend(reader, folder);
    if (!file) return false;
    record.appends.push_back(std::move(*file));
  }
  // A record that names no file is refused, even when its hash fits.
  return !record.appends.empty() || !record.rewrites.empty();
}

}  // namespace

std::uint64_t contentHash(std::string_view bytes, std::uint64_t hash) {
  for (char byte : bytes) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // disturb the upper bits and change the hash. Multiplication wraps modulo 2^64 as intended.
    // Passing an earlier result as `hash` gives the same value as hashing both pieces joined.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string appendRecordText(const AppendRecord& record) {
  std::string text(kHeading);
  if (record.decision == AppendDecision::ByTheIntentRecord) text += kDecidedByIntent;
  for (const AppendedFile& file : record.appends) text += appendLine(file);
  for (const RewrittenFile& file : record.rewrites) text += rewriteLine(file);
  // Taken before the end mark is added, so it covers the heading up to the last entry's line end,
  // the same range readAppendRecord hashes.
  const std::uint64_t hash = contentHash(text);
  text += kEndMark;
  text += std::to_string(hash);
  text += '\n';
  return text;
}

RecordBytes readAppendRecord(std::string_view bytes, const fs::path& folder, AppendRecord& record) {
  if (bytes.starts_with(kUnboundHeading))
    return bytes.ends_with(kUnboundEnd) ? RecordBytes::Unbound : RecordBytes::CutShort;
  if (!bytes.starts_with(kHeading) || !bytes.ends_with('\n')) return RecordBytes::CutShort;
  // Searched from the back because a tail or a rewrite's contents may hold the same letters; after
  // the true mark come only digits and a line end.
  const std::size_t endLine = bytes.rfind(kEndMark);
  if (endLine == std::string_view::npos || endLine < kHeading.size()) return RecordBytes::CutShort;
  Reader end(bytes.substr(endLine + kEndMark.size()));
  std::optional<std::uint64_t> hash = end.number('\n');
  // Nothing may follow the hash's line end. Any mismatch counts as CutShort, so Damaged is left
  // for bytes whose hash fits but whose entries readBody refuses.
  if (!hash || !end.atEnd() || *hash != contentHash(bytes.substr(0, endLine)))
    return RecordBytes::CutShort;
  return readBody(bytes.substr(kHeading.size(), endLine - kHeading.size()), folder, record)
             ? RecordBytes::Whole
             : RecordBytes::Damaged;
}

}  // namespace console
