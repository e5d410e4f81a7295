// The progress of a long import on standard error: once a run has taken
// more than a second, one line a second at most naming the statement, the
// reading (the check, then the plan) and the movements read so far, so that
// a user facing a large statement sees it move. A quick run writes nothing.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace bookimport {

class ProgressLine {
 public:
  // `seconds`: the time elapsed since some fixed start, in seconds.
  using Clock = std::function<double()>;
  ProgressLine(std::ostream& err, Clock seconds);
  // A steady clock of the system.
  explicit ProgressLine(std::ostream& err);

  // One more movement of `statement` read in `reading` ("vérifiés", "lus").
  void movement(const std::string& statement, const char* reading);
  // The next statement, or the next reading: counts from 0 again.
  void restart() { movements_ = 0; }

 private:
  std::ostream& err_;
  Clock seconds_;
  double start_;
  double lastShown_;
  long movements_ = 0;
};

}  // namespace bookimport
