#include "printpdf/pdf_run.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console/storage/byte_stream.h"
#include "printpdf/monospace_font.h"
#include "printpdf/pdf_document.h"
#include "printpdf/stream_pages.h"

namespace printpdf {

namespace {

constexpr std::size_t kChunk = 1 << 16;

std::string refusal(const std::string& text) {
  return std::string(kProgramName) + " : " + text + " (" + kProgramName + " --help pour l'aide)";
}

// The option of kPdfOptions that `argument` spells; null for none.
const PdfOption* optionSpelled(std::string_view argument) {
  for (const PdfOption& option : kPdfOptions)
    if (argument == option.spelling) return &option;
  return nullptr;
}

// Where an option that names the document's place sends it.
DestinationKind destinationOf(PdfOptionKind kind) {
  return kind == PdfOptionKind::NamedFile ? DestinationKind::NamedFile
                                          : DestinationKind::DatedFileInFolder;
}

// Takes the name after an option; false when there is none.
bool takeName(int argc, const char* const argv[], int& i, std::string& name) {
  if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0') return false;
  name = argv[++i];
  return true;
}

struct OptionsSeen {
  bool help = false;
  bool version = false;
  bool destination = false;
};

// Takes `option` (argv[i]), and after it its value when it takes one, into
// `request`; a refusal reason, or empty.
std::string takeOption(const PdfOption& option, int argc, const char* const argv[], int& i,
                       PdfRequest& request, OptionsSeen& seen) {
  std::string value;
  if (option.takes == OptionTakes::Value && !takeName(argc, argv, i, value))
    return std::string(option.spelling) + " demande un nom";
  switch (option.kind) {
    case PdfOptionKind::Help:
      seen.help = true;
      return "";
    case PdfOptionKind::Version:
      seen.version = true;
      return "";
    case PdfOptionKind::NamedFile:
    case PdfOptionKind::Folder:
      break;
  }
  if (seen.destination) return "un seul -o ou --dossier";
  seen.destination = true;
  request.place = value;
  request.destination = destinationOf(option.kind);
  // "-o -" is standard output, as "-" is standard input.
  if (option.kind == PdfOptionKind::NamedFile && value == "-")
    request.destination = DestinationKind::StandardOutput;
  return "";
}

std::string reasonOf(int error) {
  switch (error) {
    case ENOENT:
      return "fichier absent";
    case EACCES:
    case EPERM:
      return "accès refusé";
    case EISDIR:
      return "c'est un dossier";
    default:
      return "erreur de lecture";
  }
}

// Reads the stream of `fd` from its start, at most `limit` bytes, into
// `pages`; copies what it reads to `copy` when it is not -1. False on a read
// or copy failure.
bool readStream(int fd, StreamPages& pages, int copy, off_t limit, off_t& total) {
  std::string chunk(kChunk, '\0');
  total = 0;
  while (limit < 0 || total < limit) {
    std::size_t wanted = kChunk;
    if (limit >= 0 && static_cast<off_t>(wanted) > limit - total)
      wanted = static_cast<std::size_t>(limit - total);
    const ssize_t got = console::readFromStream(fd, chunk.data(), wanted);
    if (got < 0) return false;
    if (got == 0) break;
    const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
    if (copy >= 0 && console::writeToStream(copy, piece) != 0) return false;
    pages.feed(piece);
    total += got;
  }
  return true;
}

std::string isoLocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text = stamp;  // "+0100" becomes "+01:00"
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

DocumentInfo documentInfo(const PdfRequest& request) {
  DocumentInfo info;
  info.title = "TRESOVIA : état imprimé";
  if (request.input)
    info.title += " (" + std::filesystem::path(*request.input).filename().string() + ")";
  info.creator = std::string(kProgramName) + " " + std::string(console::programVersion());
  info.creationDate = isoLocalTime(std::time(nullptr));
  return info;
}

std::string messagePrefix() { return std::string(kProgramName) + " : "; }

enum class Ownership { Borrowed, Owned };

// A descriptor of the run, closed at its end when the run opened it.
class Descriptor {
 public:
  Descriptor(int fd, Ownership ownership) : fd_(fd), ownership_(ownership) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (ownership_ == Ownership::Owned) console::closeStream(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  Ownership ownership_;
};

// The named stream opened for reading, or -1 with the reason said on `err`.
int openNamedStream(const std::string& input, std::ostream& err) {
  const int fd = console::openStreamToRead(input);
  if (fd < 0)
    err << messagePrefix() << "impossible de lire « " << input << " » : " << reasonOf(errno)
        << '\n';
  return fd;
}

// A stream read once: where to read it again, and what it holds.
struct CountedStream {
  int source;     // the stream itself, or its copy
  off_t start;    // where its bytes start in `source`
  off_t length;   // how many bytes it holds
  int pageCount;  // how many pages they print, at least one
};

// Reads the stream on `fd` a first time to count its pages, copying it into
// `copy` unless `copy` is -1 (the stream is then read again where it is).
// Nothing, with the reason said on `err`, when it cannot be read or holds
// nothing to print.
std::optional<CountedStream> countPages(int fd, int copy, std::ostream& err) {
  CountedStream stream{copy < 0 ? fd : copy, copy < 0 ? console::streamPosition(fd) : 0, 0, 0};
  StreamPages counting([](const PrintedPage&) {});
  if (!readStream(fd, counting, copy, -1, stream.length)) {
    err << messagePrefix() << "erreur de lecture du flux\n";
    return std::nullopt;
  }
  stream.pageCount = counting.finish();
  if (stream.pageCount == 0 || !counting.printsAnything()) {
    err << messagePrefix() << "le flux ne contient rien à imprimer ; aucun PDF n'est écrit\n";
    return std::nullopt;
  }
  return stream;
}

enum class Drawing { Done, StreamUnreadable, NotWritten };

// Reads `stream` again and draws its pages as a PDF into `destination`,
// finished once every page is in.
Drawing drawDocument(const PdfRequest& request, const CountedStream& stream,
                     const std::string& family, PdfDestination& destination) {
  PdfDocument document([&](std::string_view piece) { return destination.write(piece); },
                       documentInfo(request), family, stream.pageCount);
  StreamPages drawing([&](const PrintedPage& page) { document.addPage(page); });
  off_t again = 0;
  if (!console::rewindStream(stream.source, stream.start) ||
      !readStream(stream.source, drawing, -1, stream.length, again))
    return Drawing::StreamUnreadable;
  drawing.finish();
  return document.finish() ? Drawing::Done : Drawing::NotWritten;
}

// Says on `out` which file a folder's dated document took: its path, one
// line. The document is in place whatever becomes of the line: a line that
// cannot be written is told on `err`, and the run still succeeds.
void tellFileWritten(const PdfDestination& destination, int out, std::ostream& err) {
  if (console::writeToStream(out, destination.shownPlace() + "\n") != 0)
    err << messagePrefix() << "le PDF est écrit, mais son nom n'a pu être dit sur la sortie"
        << " standard : " << destination.shownPlace() << '\n';
}

// Writes the PDF of `stream` where `request` says; the exit status of the run.
int writePdf(const PdfRequest& request, const CountedStream& stream, const std::string& family,
             int out, std::ostream& err) {
  PdfDestination destination(request.destination, request.place, out);
  if (!destination.open()) {
    err << messagePrefix() << "impossible de créer le PDF dans « " << request.place << " »";
    if (!destination.refusal().empty()) err << " : " << destination.refusal();
    err << '\n';
    return kExitOutputRefused;
  }
  for (const std::string& left : destination.leftTemporaries())
    err << messagePrefix() << console::leftTemporaryText(left) << '\n';
  const Drawing drawing = drawDocument(request, stream, family, destination);
  if (drawing == Drawing::StreamUnreadable) {
    err << messagePrefix() << "erreur de lecture du flux\n";
    return kExitStreamUnreadable;
  }
  if (drawing == Drawing::NotWritten || !destination.commit()) {
    err << messagePrefix() << "impossible d'écrire le PDF sur « " << destination.shownPlace()
        << " »";
    if (!destination.refusal().empty()) err << " : " << destination.refusal();
    err << '\n';
    return kExitOutputRefused;
  }
  if (request.destination == DestinationKind::DatedFileInFolder)
    tellFileWritten(destination, out, err);
  return console::kExitSuccess;
}

}  // namespace

PdfCommandLine readPdfCommandLine(int argc, const char* const argv[]) {
  PdfCommandLine line;
  OptionsSeen seen;
  bool streamGiven = false;  // "-" names standard input, which leaves `input` empty
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    std::string reason;
    if (const PdfOption* option = optionSpelled(argument)) {
      reason = takeOption(*option, argc, argv, i, line.pdf, seen);
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      const char* const unknown[] = {kProgramName, argv[i]};
      // The count is the array's own, so that it can never name more words than it holds.
      line.request =
          console::readCommandLine(kProgramName, static_cast<int>(std::size(unknown)), unknown);
      return line;
    } else if (streamGiven) {
      reason = "un seul flux à la fois";
    } else {
      streamGiven = true;
      if (argument != "-") line.pdf.input = std::string(argument);
    }
    if (!reason.empty()) {
      line.request.kind = console::CommandLineRequest::Kind::Refuse;
      line.request.refusal = refusal(reason);
      return line;
    }
  }
  if (seen.help || seen.version)
    line.request.kind = seen.help ? console::CommandLineRequest::Kind::ShowHelp
                                  : console::CommandLineRequest::Kind::ShowVersion;
  return line;
}

int runPdf(const PdfRequest& request, int in, int out, std::ostream& err) {
  const int fd = request.input ? openNamedStream(*request.input, err) : in;
  if (request.input && fd < 0) return kExitStreamUnreadable;
  const Descriptor input(fd, request.input ? Ownership::Owned : Ownership::Borrowed);
  // The first reading counts the pages; a stream that cannot be read again
  // is copied meanwhile.
  const bool rereadable = console::canBeReadAgain(fd);
  const Descriptor copy(rereadable ? -1 : console::openUnnamedScratch(), Ownership::Owned);
  if (!rereadable && copy.fd() < 0) {
    err << messagePrefix() << "impossible de créer le fichier temporaire du flux\n";
    return kExitStreamUnreadable;
  }
  const std::optional<CountedStream> stream = countPages(fd, copy.fd(), err);
  if (!stream) return kExitStreamUnreadable;
  const std::optional<std::string> family = findMonospaceFamily();
  if (!family) {
    err << messagePrefix()
        << "aucune police à chasse fixe couvrant la page de code 437 n'est installée"
        << " (paquet fonts-dejavu-core)\n";
    return kExitNoFont;
  }
  return writePdf(request, *stream, *family, out, err);
}

}  // namespace printpdf
