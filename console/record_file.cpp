#include "console/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "console/durable_file.h"
#include "console/numbers.h"
#include "console/run_time_error.h"
#include "console/signals.h"

namespace console {

namespace fs = std::filesystem;

using durable::changePermissions;
using durable::closeFile;
using durable::currentUmask;
using durable::directoryOf;
using durable::flushDirectory;
using durable::flushFile;
using durable::followLinks;
using durable::isDirectory;
using durable::kTemporaryEnding;
using durable::openRetrying;
using durable::renameFile;
using durable::temporarySuffix;
using durable::writeAll;

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kEndOfData = 26;  // Ctrl+Z ends the data of a text file
constexpr std::size_t kZoneWidth = 14;
// An Output file's bytes are handed to the system in pieces of about this size;
// the temporary file hides them, so no piece needs to end on a line end.
constexpr std::size_t kOutputChunk = 64 * 1024;
// Files are read in pieces of this size.
constexpr std::size_t kReadChunk = 64 * 1024;

// The plain form of a number without its sign blank and trailing blank.
std::string bareNumber(double value) {
  std::string text = formatNumber(value);
  if (!text.empty() && text.back() == kBlank) text.pop_back();
  if (!text.empty() && text.front() == kBlank) text.erase(0, 1);
  return text;
}

// True when a plain write of `text`, followed by a line end, would not read
// back as the same text.
bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  return text.front() == kBlank || text.back() == kBlank || text.front() == kQuote ||
         text.find_first_of(",\r\n") != std::string_view::npos;
}

}  // namespace

RecordFile::~RecordFile() { abandon(); }

void RecordFile::open(const fs::path& directory, std::string_view name, FileMode mode) {
  name_ = std::string(name);
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw RunTimeError(ErrorCode::BadFileNumber, name_);
  target_ = directory / fs::path(name_);
  if (target_.filename().empty()) throw RunTimeError(ErrorCode::BadFileNumber, name_);
  mode_ = mode;
  data_.clear();
  position_ = 0;
  pending_.clear();
  afterEndOfData_.clear();
  column_ = 0;
  temporary_.clear();
  prepared_ = false;
  if (mode == FileMode::Input) {
    data_ = readWhole();
    data_.resize(std::min(data_.find(kEndOfData), data_.size()));
  } else {
    openForSaving();
  }
  open_ = true;
}

std::string RecordFile::readWhole() const {
  // A FIFO, a device or a socket is never opened, so that none blocks the
  // program or feels an opening; the check after the opening (which cannot
  // block: O_NONBLOCK) catches a node put there in between.
  struct stat status {};
  if (::stat(target_.c_str(), &status) != 0) {
    int error = errno;
    if (error == ENOENT && isDirectory(directoryOf(target_)))
      throw RunTimeError(ErrorCode::FileNotFound, name_);
    throw RunTimeError(codeForSystemError(error), name_);
  }
  if (!S_ISREG(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, name_);
  int descriptor = openRetrying(target_, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) throw RunTimeError(codeForSystemError(errno), name_);
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw RunTimeError(ErrorCode::FileAccessError, name_);
  }
  // The size the system states is only a hint: the file may grow while it is
  // read. The bound is on the bytes actually read.
  std::string data;
  data.reserve(
      std::min(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), kLargestDataFile));
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        // A signal that ends the run ends the reading, not as a file error.
        if (pendingSignal() != 0) {
          ::close(descriptor);
          actOnPendingSignal();
        }
        continue;
      }
      int error = errno;
      ::close(descriptor);
      throw RunTimeError(codeForSystemError(error), name_);
    }
    if (got == 0) break;
    if (data.size() + static_cast<std::size_t>(got) > kLargestDataFile) {
      ::close(descriptor);
      throw RunTimeError(ErrorCode::OutOfMemory, name_);
    }
    data.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return data;
}

void RecordFile::openForSaving() {
  // The new contents go beside the file that a symbolic link names, so the
  // link itself survives the replacement; a link to no file yet has that file
  // created where it points.
  target_ = followLinks(target_);
  struct stat status {};
  bool replacesFile = ::stat(target_.c_str(), &status) == 0;
  if (!replacesFile && errno != ENOENT) throw RunTimeError(codeForSystemError(errno), name_);
  if (replacesFile) {
    // Only a regular file is replaced: a device node, a FIFO or a folder in
    // its place stays as it is.
    if (!S_ISREG(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, name_);
    refuseUnlessWritable(target_, W_OK);
  }
  fs::path folder = directoryOf(target_);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0)
    throw RunTimeError(codeForSystemError(errno), name_);
  if (!S_ISDIR(folderStatus.st_mode)) throw RunTimeError(ErrorCode::PathNotFound, name_);
  // Every save creates a file in the folder and renames it there, so a
  // folder that may not be written refuses appends as well as rewrites.
  refuseUnlessWritable(folder, W_OK | X_OK);

  std::string before;
  if (mode_ == FileMode::Append && replacesFile) {
    before = readWhole();
    // What is appended goes before the first byte 26, which ends the data:
    // after it, it would never be read back.
    if (std::size_t end = before.find(kEndOfData); end != std::string::npos) {
      afterEndOfData_ = before.substr(end);
      before.resize(end);
    }
  }
  mode_t permissions = replacesFile ? (status.st_mode & 07777) : (0666 & ~currentUmask());
  createTemporary(permissions, replacesFile ? std::optional(status) : std::nullopt);
  if (int error = writeAll(descriptor_, before); error != 0) failWrite(error);
}

void RecordFile::refuseUnlessWritable(const fs::path& place, int access) const {
  // One rule for files and folders, whoever runs the program: a place
  // without a single write bit is read-only, as a read-only attribute makes
  // it, even for root, who the system itself would let write; otherwise the
  // system decides for the user running the program.
  struct stat status {};
  if (::stat(place.c_str(), &status) != 0) throw RunTimeError(codeForSystemError(errno), name_);
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    throw RunTimeError(ErrorCode::AccessDenied, name_);
  if (::faccessat(AT_FDCWD, place.c_str(), access, AT_EACCESS) != 0)
    throw RunTimeError(codeForSystemError(errno), name_);
}

void RecordFile::createTemporary(mode_t permissions, const std::optional<struct stat>& replaced) {
  fs::path folder = directoryOf(target_);
  std::string hiddenStem = "." + target_.filename().string() + ".";
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = folder / (hiddenStem + temporarySuffix() + kTemporaryEnding);
    // Created private (0600 at most), then given its final permissions
    // before any byte is in it: the new contents are never readable by
    // anyone the target keeps them from.
    int descriptor = openRetrying(
        candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      throw RunTimeError(codeForSystemError(errno), name_);
    }
    descriptor_ = descriptor;
    temporary_ = candidate;
    break;
  }
  if (replaced) {
    // Only root may give the file back to its owner; anyone else's new file
    // is theirs, as a rewrite in place by them would not be. The owner goes
    // first, as a change of owner clears the set-id bits.
    [[maybe_unused]] int ownerKept = ::fchown(descriptor_, replaced->st_uid, replaced->st_gid);
  }
  if (int error = changePermissions(descriptor_, permissions); error != 0) {
    // Some file systems (FAT on a memory stick) refuse a mode they cannot
    // hold; a temporary file that lets group and others read and write no
    // more than the target would is safe to go on with as it is.
    struct stat status {};
    constexpr mode_t kShared = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    if (::fstat(descriptor_, &status) != 0 || (status.st_mode & kShared & ~permissions) != 0)
      failWrite(error);
  }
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
  if (mode_ != FileMode::Input) throw RunTimeError(ErrorCode::InputPastEnd, name_);
}

void RecordFile::put(std::string_view bytes) {
  requireNotPrepared();
  pending_.append(bytes);
  column_ += bytes.size();
  if (pending_.size() >= kOutputChunk) writePending();
}

void RecordFile::lineEnded() { column_ = 0; }

void RecordFile::writePending() {
  if (int error = writeAll(descriptor_, pending_); error != 0) failWrite(error);
  pending_.clear();
}

void RecordFile::failWrite(int error) {
  abandon();
  throw RunTimeError(codeForSystemError(error), name_);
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
  if (text.find(kEndOfData) != std::string_view::npos) return false;
  return !needsQuotes(text) || text.find(kQuote) == std::string_view::npos;
}

bool readsBackAsQuotedField(std::string_view text) {
  return text.find(kEndOfData) == std::string_view::npos &&
         text.find(kQuote) == std::string_view::npos;
}

void RecordFile::writeTextItem(std::string_view text) {
  requireWritable();
  if (text.find(kEndOfData) != std::string_view::npos)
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
  while (position_ < data_.size() && data_[position_] == kBlank) ++position_;
}

void RecordFile::skipSeparator() {
  skipBlanks();
  if (position_ >= data_.size()) return;
  if (data_[position_] == ',') {
    ++position_;
  } else if (data_[position_] == '\r') {
    ++position_;
    if (position_ < data_.size() && data_[position_] == '\n') ++position_;
  }
}

void RecordFile::readItem(std::string& text) {
  requireReadable();
  skipBlanks();
  if (position_ >= data_.size()) throw RunTimeError(ErrorCode::InputPastEnd, name_);
  if (data_[position_] == kQuote) {
    std::size_t start = position_ + 1;
    std::size_t closing = data_.find(kQuote, start);
    if (closing == std::string::npos) {
      text.assign(data_, start);
      position_ = data_.size();
    } else {
      text.assign(data_, start, closing - start);
      position_ = closing + 1;
    }
  } else {
    std::size_t end = data_.find_first_of(",\r", position_);
    if (end == std::string::npos) end = data_.size();
    text.clear();
    for (std::size_t i = position_; i < end; ++i)
      if (data_[i] != '\n') text += data_[i];
    while (!text.empty() && text.back() == kBlank) text.pop_back();
    position_ = end;
  }
  skipSeparator();
}

void RecordFile::readItem(double& number) {
  requireReadable();
  skipBlanks();
  if (position_ >= data_.size()) throw RunTimeError(ErrorCode::InputPastEnd, name_);
  std::size_t end = data_.find_first_of(" ,\r", position_);
  if (end == std::string::npos) end = data_.size();
  std::string_view field(data_.data() + position_, end - position_);
  try {
    number = numericValue(field);
  } catch (const RunTimeError& error) {
    throw RunTimeError(error.code, name_);
  }
  position_ = end;
  skipSeparator();
}

bool RecordFile::atEnd() const {
  requireOpen();
  return mode_ != FileMode::Input || position_ >= data_.size();
}

void RecordFile::close() {
  if (!open_) return;
  if (mode_ == FileMode::Input) {
    open_ = false;
    data_.clear();
    data_.shrink_to_fit();
    return;
  }
  if (!prepared_) prepareReplacement();
  publishReplacement();
}

void RecordFile::prepareReplacement() {
  requireWritable();
  requireNotPrepared();
  pending_ += afterEndOfData_;
  afterEndOfData_.clear();
  writePending();
  if (int error = flushFile(descriptor_); error != 0) failWrite(error);
  int descriptor = descriptor_;
  descriptor_ = -1;
  // The descriptor is released even when close reports an error; the error
  // may stand for bytes that never reached the disk, so it fails the save.
  if (int error = closeFile(descriptor); error != 0) failWrite(error);
  prepared_ = true;
}

void RecordFile::publishReplacement() {
  requireOpen();
  if (!prepared_) throw RunTimeError(ErrorCode::BadFileMode, name_);
  if (int error = renameFile(temporary_, target_); error != 0) failWrite(error);
  temporary_.clear();
  prepared_ = false;
  open_ = false;
  // From the rename on, the new contents are what anyone reading the file
  // gets: a failing flush of the folder only leaves the rename less sure to
  // outlive a power cut, so it fails nothing.
  [[maybe_unused]] int folderFlushed = flushDirectory(directoryOf(target_));
}

void RecordFile::requireNotPrepared() const {
  if (prepared_) throw RunTimeError(ErrorCode::BadFileMode, name_);
}

void RecordFile::abandon() noexcept {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  pending_.clear();
  afterEndOfData_.clear();
  data_.clear();
  prepared_ = false;
  open_ = false;
}

}  // namespace console
