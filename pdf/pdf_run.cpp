/*
 * Turns a print stream into a PDF by reading it twice: the first reading only counts the pages,
 * because the document is given its page count when it is built, and the second draws them. A
 * regular file is rewound between the two; a pipe or the like is copied to a temporary file during
 * the first and replayed from there. The destination is opened only once the stream has proved
 * readable, holds a page and a font is found. Parsing the command line touches none of this: it
 * only fills the request that the run later takes.
 */
#include "pdf/pdf_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "pdf/monospace_font.h"
#include "pdf/pdf_document.h"
#include "pdf/stream_pages.h"

namespace printpdf {

namespace {

constexpr std::size_t kChunk = 1 << 16;

std::string refusal(const std::string& text) {
  return std::string(kProgramName) + " : " + text + " (" + kProgramName + " --help pour l'aide)";
}

// Takes the name after an option; false when there is none.
bool takeName(int argc, const char* const argv[], int& i, std::string& name) {
  // A missing or empty name leaves i where it was. Anything else is taken as the name, even when
  // it begins with a dash.
  if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0') return false;
  name = argv[++i];
  return true;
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
  // A negative limit reads to the end of the stream. Otherwise the last request is cut to what
  // remains: with a limit of 70000, the first asks for 65536 bytes and, if that is filled, the
  // next for 4464.
  while (limit < 0 || total < limit) {
    std::size_t wanted = kChunk;
    if (limit >= 0 && static_cast<off_t>(wanted) > limit - total)
      wanted = static_cast<std::size_t>(limit - total);
    const ssize_t got = ::read(fd, chunk.data(), wanted);
    // A read interrupted by a signal has taken nothing, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
    // A short write counts as a failure, since a copy with a gap would replay other pages than
    // those counted.
    if (copy >= 0 && ::write(copy, piece.data(), piece.size()) != got) return false;
    pages.feed(piece);
    total += got;
  }
  return true;
}

// A temporary file that nothing names, for a stream that cannot be read twice.
int unnamedTemporary() {
  const char* folder = std::getenv("TMPDIR");
  const std::string directory = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
  // Some file systems refuse O_TMPFILE; the fallback creates a named file and unlinks it at once.
  // Either way the data lives only as long as the descriptor.
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = directory + "/.tresovia_pdf.XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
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

}  // namespace

PdfCommandLine readPdfCommandLine(int argc, const char* const argv[]) {
  PdfCommandLine line;
  auto refuse = [&](const std::string& text) {
    line.request.kind = console::CommandLineRequest::Kind::Refuse;
    line.request.refusal = refusal(text);
    return line;
  };
  bool help = false;
  bool version = false;
  bool destinationGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "-o" || argument == "--dossier") {
      if (destinationGiven) return refuse("un seul -o ou --dossier");
      destinationGiven = true;
      line.pdf.destination =
          argument == "-o" ? DestinationKind::NamedFile : DestinationKind::DatedFileInFolder;
      if (!takeName(argc, argv, i, line.pdf.place))
        return refuse(std::string(argument) + " demande un nom");
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      // The common reader sees a command line of just the program name and this option, and its
      // answer replaces the whole request, even after an earlier --help.
      const char* const unknown[] = {kProgramName, argv[i]};
      line.request = console::readCommandLine(kProgramName, 2, unknown);
      return line;
    } else {
      if (line.pdf.input) return refuse("un seul flux à la fois");
      if (argument != "-") line.pdf.input = std::string(argument);
      if (argument == "-") line.pdf.input.reset();
    }
  }
  // Settled after the loop, so a bad argument is still refused when it follows --help. Help wins
  // over version when both are given.
  if (help || version)
    line.request.kind = help ? console::CommandLineRequest::Kind::ShowHelp
                             : console::CommandLineRequest::Kind::ShowVersion;
  return line;
}

int runPdf(const PdfRequest& request, int in, int out, std::ostream& err) {
  const std::string name = std::string(kProgramName) + " : ";
  int fd = in;
  if (request.input) {
    fd = ::open(request.input->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err << name << "impossible de lire « " << *request.input << " » : " << reasonOf(errno)
          << '\n';
      return kExitStreamUnreadable;
    }
  }
  // Closes only a descriptor opened here: `in` stays the caller's, and -1 stands for no copy.
  struct Closer {
    int fd;
    bool own;
    ~Closer() {
      if (own && fd >= 0) ::close(fd);
    }
  } input{fd, request.input.has_value()};

  // The first reading counts the pages; a stream that cannot be read again
  // is copied meanwhile.
  struct stat status {};
  const bool rereadable =
      ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0;
  Closer copy{rereadable ? -1 : unnamedTemporary(), true};
  if (!rereadable && copy.fd < 0) {
    err << name << "impossible de créer le fichier temporaire du flux\n";
    return kExitStreamUnreadable;
  }
  // The stream may be handed over partly read: if 100 bytes are already consumed, both readings
  // begin at 100, not at 0.
  const off_t start = rereadable ? ::lseek(fd, 0, SEEK_CUR) : 0;
  StreamPages counting([](const PrintedPage&) {});
  // Bounds the second reading, so that a file growing meanwhile does not yield more pages than
  // were counted.
  off_t length = 0;
  if (!readStream(fd, counting, copy.fd, -1, length)) {
    err << name << "erreur de lecture du flux\n";
    return kExitStreamUnreadable;
  }
  const int pageCount = counting.finish();
  if (pageCount == 0) {
    err << name << "le flux ne contient rien à imprimer ; aucun PDF n'est écrit\n";
    return kExitStreamUnreadable;
  }
  const std::optional<std::string> family = findMonospaceFamily();
  if (!family) {
    err << name << "aucune police à chasse fixe couvrant la page de code 437 n'est installée"
        << " (paquet fonts-dejavu-core)\n";
    return kExitNoFont;
  }

  PdfDestination destination(request.destination, request.place, out);
  if (!destination.open()) {
    err << name << "impossible de créer le PDF dans « " << request.place << " »\n";
    return kExitOutputRefused;
  }
  bool written = true;
  {
    // The inner block ends the document before the commit. `drawing` calls into `document`, so it
    // is declared after it.
    PdfDocument document([&](std::string_view piece) { return destination.write(piece); },
                         documentInfo(request), *family, pageCount);
    StreamPages drawing([&](const PrintedPage& page) { document.addPage(page); });
    const int source = rereadable ? fd : copy.fd;
    off_t again = 0;
    if (::lseek(source, rereadable ? start : 0, SEEK_SET) < 0 ||
        !readStream(source, drawing, -1, length, again)) {
      err << name << "erreur de lecture du flux\n";
      return kExitStreamUnreadable;
    }
    drawing.finish();
    written = document.finish();
  }
  // A failed write skips the commit, and the destination's destructor then discards the unfinished
  // file.
  if (!written || !destination.commit()) {
    err << name << "impossible d'écrire le PDF sur « " << destination.shownPlace() << " »\n";
    return kExitOutputRefused;
  }
  return console::kExitSuccess;
}

}  // namespace printpdf
