#include "bookimport/progress_line.h"

#include <chrono>

#include "bookimport/import_options.h"

namespace bookimport {

namespace {

// How often the clock is looked at, in movements: a look costs more than
// the reading of one movement.
constexpr long kMovementsBetweenLooks = 1024;

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, Clock seconds)
    : err_(err), seconds_(std::move(seconds)), start_(seconds_()), lastShown_(start_) {}

ProgressLine::ProgressLine(std::ostream& err) : ProgressLine(err, steadySeconds) {}

void ProgressLine::movement(const std::string& statement, const char* reading) {
  if (++movements_ % kMovementsBetweenLooks != 0) return;
  const double now = seconds_();
  if (now - start_ < 1.0 || now - lastShown_ < 1.0) return;
  lastShown_ = now;
  err_ << kProgramName << " : " << statement << " : " << movements_ << " mouvements " << reading
       << "…\n"
       << std::flush;
}

}  // namespace bookimport
