#include "console/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>

#include "console/file_fault_seam.h"
#include "console/numbers.h"
#include "console/run_time_error.h"

namespace console {

namespace fs = std::filesystem;

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kEndOfData = 26;  // Ctrl+Z ends the data of a text file
constexpr std::size_t kZoneWidth = 14;
// An Output file's bytes are handed to the system in pieces of about this size;
// the temporary file hides them, so no piece needs to end on a line end.
constexpr std::size_t kOutputChunk = 64 * 1024;
constexpr int kHighestFileNumber = 255;

// What the system's refusal means in the program's own terms.
ErrorCode codeForSystemError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ErrorCode::PathNotFound;
    case ENOSPC:
    case EDQUOT:
      return ErrorCode::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCode::AccessDenied;
    case EMFILE:
    case ENFILE:
      return ErrorCode::TooManyFiles;
    default:
      return ErrorCode::FileAccessError;
  }
}

bool isDirectory(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

fs::path directoryOf(const fs::path& file) {
  fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Writes all of `bytes`, going on after short writes; 0 on success, else the
// system's error number.
int writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    if (int injected = injectedFileFailure(FileCall::Write); injected != 0) return injected;
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Makes a rename inside `directory` durable. File systems that cannot flush a
// directory say so with EINVAL; there is nothing more to do on them.
int flushDirectory(const fs::path& directory) {
  if (int injected = injectedFileFailure(FileCall::FolderFlush); injected != 0) return injected;
  int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int result = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  return result == EINVAL ? 0 : result;
}

int flushFile(int descriptor) {
  if (int injected = injectedFileFailure(FileCall::FileFlush); injected != 0) return injected;
  return ::fsync(descriptor) == 0 ? 0 : errno;
}

int closeFile(int descriptor) {
  int injected = injectedFileFailure(FileCall::Close);
  int result = ::close(descriptor) == 0 ? 0 : errno;
  return injected != 0 ? injected : result;
}

int renameFile(const fs::path& from, const fs::path& to) {
  if (int injected = injectedFileFailure(FileCall::Rename); injected != 0) return injected;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string temporarySuffix() {
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

std::string numberPlace(int number) { return "#" + std::to_string(number); }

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
  column_ = 0;
  temporary_.clear();
  replacesFile_ = false;
  createdFile_ = false;
  switch (mode) {
    case FileMode::Input:
      openInput();
      break;
    case FileMode::Output:
      openOutput();
      break;
    case FileMode::Append:
      openAppend();
      break;
  }
  open_ = true;
}

void RecordFile::openInput() {
  int descriptor = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    int error = errno;
    if (error == ENOENT && isDirectory(directoryOf(target_)))
      throw RunTimeError(ErrorCode::FileNotFound, name_);
    throw RunTimeError(codeForSystemError(error), name_);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    throw RunTimeError(ErrorCode::FileAccessError, name_);
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(descriptor);
      throw RunTimeError(codeForSystemError(error), name_);
    }
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  std::size_t endOfData = data.find(kEndOfData);
  if (endOfData != std::string::npos) data.resize(endOfData);
  data_ = std::move(data);
}

void RecordFile::openOutput() {
  // The new contents go beside the file that a symbolic link names, so the
  // link itself survives the replacement.
  std::error_code ignored;
  if (fs::is_symlink(target_, ignored)) {
    fs::path resolved = fs::canonical(target_, ignored);
    if (!ignored) target_ = resolved;
  }
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, name_);
    // Root may write anything; a file without a single write bit is still
    // meant to be read-only, as a read-only attribute would make it.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      throw RunTimeError(ErrorCode::AccessDenied, name_);
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
      throw RunTimeError(codeForSystemError(errno), name_);
    replacesFile_ = true;
    replacedPermissions_ = status.st_mode & 07777;
    replacedOwner_ = status.st_uid;
    replacedGroup_ = status.st_gid;
  } else if (errno != ENOENT) {
    throw RunTimeError(codeForSystemError(errno), name_);
  }

  fs::path directory = directoryOf(target_);
  std::string hiddenStem = "." + target_.filename().string() + ".";
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = directory / (hiddenStem + temporarySuffix() + ".tmp");
    // 0666 lets the umask decide, as for any new file; a replaced file gets
    // its old permissions back when it is committed.
    int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      descriptor_ = descriptor;
      temporary_ = candidate;
      return;
    }
    if (errno != EEXIST || attempt == 100) throw RunTimeError(codeForSystemError(errno), name_);
  }
}

void RecordFile::openAppend() {
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) throw RunTimeError(ErrorCode::FileAccessError, name_);
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      throw RunTimeError(ErrorCode::AccessDenied, name_);
  } else {
    createdFile_ = true;
  }
  int descriptor = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor < 0) throw RunTimeError(codeForSystemError(errno), name_);
  descriptor_ = descriptor;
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
  pending_.append(bytes);
  column_ += bytes.size();
  if (mode_ == FileMode::Output && pending_.size() >= kOutputChunk) writePending();
}

void RecordFile::lineEnded() {
  column_ = 0;
  if (mode_ == FileMode::Append) appendPendingLine();
}

void RecordFile::writePending() {
  if (int error = writeAll(descriptor_, pending_); error != 0) failWrite(error);
  pending_.clear();
}

void RecordFile::appendPendingLine() {
  if (pending_.empty()) return;
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) failWrite(errno);
  if (int error = writeAll(descriptor_, pending_); error != 0) {
    // Whatever part of the line reached the file is taken back, so the file
    // holds whole lines only.
    while (::ftruncate(descriptor_, status.st_size) != 0 && errno == EINTR) {
    }
    failWrite(error);
  }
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
  switch (mode_) {
    case FileMode::Input:
      open_ = false;
      data_.clear();
      data_.shrink_to_fit();
      return;
    case FileMode::Output:
      commitOutput();
      return;
    case FileMode::Append: {
      appendPendingLine();
      if (int error = flushFile(descriptor_); error != 0) failWrite(error);
      int descriptor = descriptor_;
      descriptor_ = -1;
      open_ = false;
      if (int error = closeFile(descriptor); error != 0)
        throw RunTimeError(codeForSystemError(error), name_);
      if (createdFile_) {
        if (int error = flushDirectory(directoryOf(target_)); error != 0)
          throw RunTimeError(codeForSystemError(error), name_);
      }
      return;
    }
  }
}

void RecordFile::commitOutput() {
  writePending();
  if (replacesFile_) {
    // Only root may give the file back to its owner; anyone else's new file
    // is theirs, as a rewrite in place by them would not be.
    [[maybe_unused]] int ownerKept = ::fchown(descriptor_, replacedOwner_, replacedGroup_);
    if (::fchmod(descriptor_, replacedPermissions_) != 0) failWrite(errno);
  }
  if (int error = flushFile(descriptor_); error != 0) failWrite(error);
  int descriptor = descriptor_;
  descriptor_ = -1;
  if (int error = closeFile(descriptor); error != 0) failWrite(error);
  if (int error = renameFile(temporary_, target_); error != 0) failWrite(error);
  temporary_.clear();
  open_ = false;
  if (int error = flushDirectory(directoryOf(target_)); error != 0)
    throw RunTimeError(codeForSystemError(error), name_);
}

void RecordFile::abandon() noexcept {
  if (descriptor_ >= 0) {
    if (mode_ == FileMode::Append) {
      pending_.clear();
      ::fsync(descriptor_);
    }
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  pending_.clear();
  data_.clear();
  open_ = false;
}

RecordFiles::RecordFiles(fs::path directory) : directory_(std::move(directory)) {}

RecordFile& RecordFiles::open(int number, std::string_view name, FileMode mode) {
  if (number < 1 || number > kHighestFileNumber)
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number));
  RecordFile& file = files_[number];
  if (file.isOpen())
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number) + " " + file.name());
  file.open(directory_, name, mode);
  return file;
}

RecordFile& RecordFiles::file(int number) {
  auto found = files_.find(number);
  if (found == files_.end() || !found->second.isOpen())
    throw RunTimeError(ErrorCode::BadFileNumber, numberPlace(number));
  return found->second;
}

void RecordFiles::close(int number) {
  auto found = files_.find(number);
  if (found != files_.end()) found->second.close();
}

void RecordFiles::closeAll() {
  std::optional<RunTimeError> firstFailure;
  for (auto& [number, file] : files_) {
    try {
      file.close();
    } catch (const RunTimeError& error) {
      if (!firstFailure) firstFailure = error;
    }
  }
  if (firstFailure) throw *firstFailure;
}

void RecordFiles::abandonAll() noexcept {
  for (auto& [number, file] : files_) file.abandon();
}

}  // namespace console
