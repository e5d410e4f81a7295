// Where tresovia_pdf writes its document, and the writing itself: standard
// output as it comes; a named file through a hidden temporary file beside it
// that takes the name only once the document is whole (the earlier file of
// that name is replaced, as asked); or a new dated file in a folder,
// "tresovia-AAAAMMJJ-HHMMSS.pdf" ("-2", "-3"... when the name is taken),
// whose name is taken with an exclusive creation, so an earlier file is never
// overwritten, and filled the same way through a temporary file.
#pragma once

#include <string>
#include <string_view>

namespace printpdf {

enum class DestinationKind { StandardOutput, NamedFile, DatedFileInFolder };

class PdfDestination {
 public:
  // `place`: the file (NamedFile) or the folder (DatedFileInFolder); unused
  // for StandardOutput, which writes on the descriptor `out`.
  PdfDestination(DestinationKind kind, std::string place, int out);
  ~PdfDestination();  // a document not committed leaves no file behind
  PdfDestination(const PdfDestination&) = delete;
  PdfDestination& operator=(const PdfDestination&) = delete;

  // Opens the destination (for a folder, takes the dated name for the local
  // time now); false when it cannot be created.
  bool open();
  // Writes a piece of the document; false when it was not taken whole.
  bool write(std::string_view bytes);
  // Puts the whole document in its place; false when that failed (nothing
  // is left under the final name but an empty reserved file removed again).
  bool commit();

  // The file written, or the folder, as the user named it (for messages).
  const std::string& shownPlace() const { return shown_; }

 private:
  bool openTemporary(const std::string& directory);
  void abandon();

  DestinationKind kind_;
  std::string place_;
  std::string shown_;
  int out_;
  int descriptor_ = -1;
  std::string temporary_;
  std::string final_;
  bool reserved_ = false;  // final_ was created empty by us and is to be replaced
  bool committed_ = false;
};

// "tresovia-AAAAMMJJ-HHMMSS" for the local time `when`, with "-N" for the
// N-th try (tries from 2 on); ".pdf" after it.
std::string datedFileName(long long when, int attempt);

}  // namespace printpdf
