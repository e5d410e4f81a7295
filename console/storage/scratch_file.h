// An unnamed file in the system's temporary folder ($TMPDIR, else /tmp) for
// a text too large to be held in memory: written in order, then copied from
// its start to a descriptor. It has no name from its creation on (O_TMPFILE,
// or removed at once where the file system cannot make one), so nothing of
// it is left on disk once it is closed, nor after a kill. Every failure
// throws a RunTimeError whose place is kScratchPlace.
#pragma once

#include <string_view>

namespace console {

inline constexpr const char* kScratchPlace = "fichier temporaire";

class ScratchFile {
 public:
  // Creates the file. Throws what the system said (PathNotFound,
  // AccessDenied, DiskFull...).
  ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Appends `bytes`, whole. Throws DiskFull or the matching error.
  void write(std::string_view bytes);

  // Copies everything written, from the start, onto `out` in pieces of a
  // fixed size. Returns 0, or the error number of a write on `out` that
  // failed (what came before it is there). Throws for a failure to read the
  // file back.
  int copyTo(int out);

 private:
  int descriptor_ = -1;
};

}  // namespace console
