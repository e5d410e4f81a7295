// Where tresovia_pdf writes its document, and the writing itself: standard
// output as it comes; a named file, put in place whole once the document is
// complete (console/storage/finished_file.h: the earlier regular file of
// that name is replaced, as asked; a device, a FIFO, a folder, a data file
// of the books or another user's link is refused); or a new dated file in a
// folder, "tresovia-AAAAMMJJ-HHMMSS.pdf" ("-2", "-3"... when the name is
// taken), the name taken only by the finished document and never from an
// earlier file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/storage/finished_file.h"

namespace printpdf {

enum class DestinationKind { StandardOutput, NamedFile, DatedFileInFolder };

class PdfDestination {
 public:
  // `place`: the file (NamedFile) or the folder (DatedFileInFolder); unused
  // for StandardOutput, which writes on the descriptor `out`.
  PdfDestination(DestinationKind kind, std::string place, int out);
  PdfDestination(const PdfDestination&) = delete;
  PdfDestination& operator=(const PdfDestination&) = delete;

  // Opens the destination (for a folder, the dated name is for the local
  // time now); false when it cannot be created, refusal() then saying why.
  bool open();
  // Writes a piece of the document (to a file, gathered into pieces of 64
  // KiB); false when it was not taken whole.
  bool write(std::string_view bytes);
  // Puts the whole document in its place; false when that failed (nothing
  // is left of it then, refusal() saying why when it is more than a failure
  // to write).
  bool commit();

  // The file written, or the folder, as the user named it (for messages);
  // once a folder's document is in place, the folder joined to its dated
  // name ("impressions/tresovia-20270105-143000.pdf").
  const std::string& shownPlace() const { return shown_; }
  // Why the destination was refused, in French; empty when nothing was said.
  const std::string& refusal() const { return refusal_; }
  // Temporaries of earlier runs left in the folder because they have
  // another name too.
  const std::vector<std::string>& leftTemporaries() const { return file_.leftTemporaries(); }

 private:
  bool openFile();
  bool writePending();

  DestinationKind kind_;
  std::string place_;
  std::string shown_;
  std::string refusal_;
  int out_;
  long long openedAt_ = 0;
  std::string pending_;  // bytes of the document not yet written to the file
  console::FinishedFile file_;
};

// "tresovia-AAAAMMJJ-HHMMSS" for the local time `when`, with "-N" for the
// N-th try (tries from 2 on); ".pdf" after it.
std::string datedFileName(long long when, int attempt);

}  // namespace printpdf
