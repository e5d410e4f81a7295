/*
 * Carries the document to its destination through open, then any number of writes, then commit.
 * Standard output gets each piece at once; for a file, pieces gather in pending_ and pass to file_
 * in larger writes, the remainder during commit. A RunTimeError or OutputRefused from file_
 * becomes a false return.
 */
#include "printpdf/pdf_destination.h"

#include <ctime>
#include <filesystem>

#include "console/storage/byte_stream.h"
#include "console/text/run_time_error.h"

namespace printpdf {

namespace {

// The bytes gathered before they are written to a file.
constexpr std::size_t kGathered = 64 * 1024;

// Far more than one second's prints; past it the folder is refused.
constexpr int kMostAttempts = 1000;

// The data folder of the run: the current one, where a print is made.
constexpr const char* kDataFolder = ".";

}  // namespace

std::string datedFileName(long long when, int attempt) {
  const auto seconds = static_cast<std::time_t>(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("tresovia-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".pdf";
}

// shown_ copies the member place_, not the moved-from parameter, so place_ must stay declared
// before shown_.
PdfDestination::PdfDestination(DestinationKind kind, std::string place, int out)
    : kind_(kind), place_(std::move(place)), shown_(place_), out_(out) {
  if (kind_ == DestinationKind::StandardOutput) shown_ = "la sortie standard";
}

bool PdfDestination::open() {
  if (kind_ == DestinationKind::StandardOutput) return true;
  try {
    return openFile();
  } catch (const console::OutputRefused& e) {
    refusal_ = e.what();
  } catch (const console::RunTimeError&) {
  }
  return false;
}

bool PdfDestination::openFile() {
  if (kind_ == DestinationKind::NamedFile) {
    file_.open(place_, kDataFolder, place_);
    return true;
  }
  // Read once and kept, so that the names commit tries differ only in their suffix.
  openedAt_ = static_cast<long long>(std::time(nullptr));
  file_.openInFolder(place_, datedFileName(openedAt_, 1), place_);
  return true;
}

bool PdfDestination::write(std::string_view bytes) {
  if (kind_ == DestinationKind::StandardOutput) return console::writeToStream(out_, bytes) == 0;
  // The document comes in small pieces: gathered, they cost a few writes.
  pending_.append(bytes);
  // Below 65536 bytes, true means only that the piece is held: a failure to write it shows in a
  // later write or in commit. With 65000 bytes held, a piece of 1000 sends all 66000.
  return pending_.size() < kGathered || writePending();
}

bool PdfDestination::writePending() {
  try {
    file_.write(pending_);
    pending_.clear();
    return true;
  } catch (const console::RunTimeError&) {
    pending_.clear();
    return false;
  }
}

bool PdfDestination::commit() {
  if (kind_ == DestinationKind::StandardOutput) return true;
  if (!writePending()) return false;
  try {
    if (kind_ == DestinationKind::NamedFile) {
      file_.finish();
      return true;
    }
    // A false answer moves on to the next suffix: if the plain name and "-2" are refused, the
    // third try asks for "-3". shown_ changes only once a name is obtained.
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
      const std::string name = datedFileName(openedAt_, attempt);
      if (file_.finishUnderNewName(name)) {
        shown_ = (std::filesystem::path(place_) / name).string();
        return true;
      }
    }
    file_.abandon();
  } catch (const console::OutputRefused& e) {
    refusal_ = e.what();
  } catch (const console::RunTimeError&) {
  }
  return false;
}

}  // namespace printpdf
