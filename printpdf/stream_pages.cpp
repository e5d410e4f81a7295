#include "printpdf/stream_pages.h"

#include <algorithm>

namespace printpdf {

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kEscape = 27;
constexpr int kTabWidth = 8;

// The title-mode sequences after their ESC: "~1" and then '1' (on) or '0' (off).
constexpr unsigned char kSequenceStart[2] = {'~', '1'};
constexpr int kSequenceLength = 3;

}  // namespace

void StreamPages::feed(std::string_view bytes) {
  for (char b : bytes) byte(static_cast<unsigned char>(b));
}

int StreamPages::finish() {
  if (inSequence_) dropSequence();
  if (line_.length > 0) pushLine();
  if (!page_.lines.empty()) endPage();
  return pages_;
}

void StreamPages::byte(unsigned char b) {
  if (inSequence_) {
    sequenceByte(b);
    return;
  }
  const bool lineFeedAfterCr = b == kLineFeed && afterCr_;
  afterCr_ = b == kCarriageReturn;
  if (lineFeedAfterCr) return;  // the second byte of CR LF
  if (b < ' ') {
    controlByte(b);
  } else {
    character(b);
  }
}

void StreamPages::controlByte(unsigned char b) {
  switch (b) {
    case kCarriageReturn:
    case kLineFeed:
      endLine();
      break;
    case kFormFeed:
      if (line_.length > 0) pushLine();
      endPage();
      break;
    case kEscape:
      inSequence_ = true;
      sequenceLength_ = 0;
      break;
    case kBackspace:
      if (column_ > 0) --column_;
      break;
    case kTab:
      column_ = std::min(kColumns, (column_ / kTabWidth + 1) * kTabWidth);
      break;
    default:
      break;  // prints nothing and moves nothing, as on the printer
  }
}

void StreamPages::character(unsigned char code) {
  if (column_ == kColumns) pushLine();  // the 81st character starts a new line
  line_.cells[static_cast<std::size_t>(column_)] =
      Cell{code, title_ ? Weight::Title : Weight::Normal};
  ++column_;
  line_.length = std::max(line_.length, column_);
  if (code != ' ') printsAnything_ = true;
}

void StreamPages::endLine() {
  // A line of nothing but control sequences is the printer's, not the page's.
  if (line_.length == 0 && lineHasControl_) {
    line_ = PrintedLine{};
    column_ = 0;
    lineHasControl_ = false;
    return;
  }
  pushLine();
}

void StreamPages::pushLine() {
  // A full page goes out only when a line needs room after it, so that a
  // form feed right after its last line does not give a blank page.
  if (page_.lines.size() == static_cast<std::size_t>(kLinesPerPage)) endPage();
  page_.lines.push_back(line_);
  line_ = PrintedLine{};
  column_ = 0;
  lineHasControl_ = false;
}

void StreamPages::endPage() {
  sink_(page_);
  ++pages_;
  page_.lines.clear();
}

void StreamPages::sequenceByte(unsigned char b) {
  sequence_[sequenceLength_++] = b;
  const bool matches = sequenceLength_ < kSequenceLength ? b == kSequenceStart[sequenceLength_ - 1]
                                                         : b == '1' || b == '0';
  if (!matches) {
    dropSequence();
    return;
  }
  if (sequenceLength_ == kSequenceLength) {
    title_ = b == '1';
    lineHasControl_ = true;
    inSequence_ = false;
  }
}

// An ESC that starts no known sequence is dropped; the bytes read after it
// are read again as they are.
void StreamPages::dropSequence() {
  unsigned char read[kSequenceLength];
  const int length = sequenceLength_;
  std::copy(sequence_, sequence_ + length, read);
  inSequence_ = false;
  sequenceLength_ = 0;
  for (int i = 0; i < length; ++i) byte(read[i]);
}

}  // namespace printpdf
