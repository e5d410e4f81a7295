// Record-file reading over arbitrary bytes: the bytes are a data file, read
// item by item until its end, each item as a text or as a number (the first
// byte's bits choose, in turn). Every read consumes data, gives a finite
// number or a text of the field rules, and fails only with the errors of
// reading (past the end, a number too large). Then every item read is written
// back in a new file and read again: texts come back exactly (when the writer
// accepts them), numbers as finite doubles within their 16 digits.
#include <fcntl.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzzing::finding;
using fuzzing::visible;

// Items written back in the second file: enough to cover every kind of field.
constexpr std::size_t kItemsWrittenBack = 64;

const fuzzing::ScratchDirectory& scratch() {
  static const fuzzing::ScratchDirectory directory("fichiers");
  return directory;
}

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) finding("fichier d'essai impossible à créer", path.string());
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(descriptor, data + done, size - done);
    if (written <= 0) finding("fichier d'essai impossible à écrire", path.string());
    done += static_cast<std::size_t>(written);
  }
  ::close(descriptor);
}

void checkText(const std::string& text, const std::string& where) {
  if (text.find('\x1a') != std::string::npos) finding("un octet 26 lu dans un texte", where);
  // A text holding a double quote was not quoted: it is one field of its own line.
  if (text.find('"') != std::string::npos) {
    if (text.find_first_of(",\r\n") != std::string::npos || text.back() == ' ') {
      finding("champ non entre guillemets mal découpé", where + " : " + visible(text));
    }
  }
}

using Item = std::variant<std::string, double>;

void writeBackAndReread(const std::vector<Item>& items, const std::string& where) {
  console::RecordFiles files(scratch().path());
  console::RecordFile& out = files.open(2, "relu.dat", console::FileMode::Output);
  std::vector<Item> written;
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      const bool accepted = console::readsBackOnItsOwnLine(*text);
      try {
        out.writeTextItem(*text);
        if (!accepted) finding("writeTextItem écrit un texte déclaré illisible", visible(*text));
      } catch (const std::invalid_argument&) {
        if (accepted) finding("writeTextItem refuse un texte déclaré lisible", visible(*text));
        continue;
      }
    } else {
      out.writeItem(std::get<double>(item));
    }
    out.endLine();
    written.push_back(item);
  }
  files.close(2);

  console::RecordFile& in = files.open(2, "relu.dat", console::FileMode::Input);
  for (const Item& item : written) {
    try {
      if (const auto* text = std::get_if<std::string>(&item)) {
        std::string back;
        in.readItem(back);
        if (back != *text) {
          finding("un texte écrit ne se relit pas",
                  where + " : " + visible(*text) + " relu " + visible(back));
        }
      } else {
        const double value = std::get<double>(item);
        double back = 0;
        in.readItem(back);
        if (!std::isfinite(back) ||
            std::fabs(back - value) > std::fabs(value) * (5e-16 + DBL_EPSILON) + DBL_TRUE_MIN) {
          finding("un nombre écrit se relit autre", where);
        }
      }
    } catch (const console::RunTimeError& error) {
      char value[40] = "";
      if (const auto* number = std::get_if<double>(&item)) {
        std::snprintf(value, sizeof value, "%.17g", *number);
      }
      finding("un élément écrit ne se relit pas",
              where + " : erreur " + std::to_string(static_cast<int>(error.code)) + " " + value);
    }
  }
  if (!in.atEnd()) finding("données en trop à la relecture", where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string where =
      visible(std::string_view(reinterpret_cast<const char*>(data), size).substr(0, 200));
  writeFile(scratch().path() / "lu.dat", data + 1, size - 1);

  console::RecordFiles files(scratch().path());
  console::RecordFile& file = files.open(1, "lu.dat", console::FileMode::Input);
  std::vector<Item> items;
  std::size_t reads = 0;
  try {
    while (!file.atEnd()) {
      // Each read consumes at least one byte of the data.
      if (++reads > size) finding("lecture sans fin : un élément ne consomme rien", where);
      if ((choice >> (reads % 8)) & 1) {
        double number = 0;
        file.readItem(number);
        if (!std::isfinite(number)) finding("nombre lu non fini", where);
        if (items.size() < kItemsWrittenBack) items.emplace_back(number);
      } else {
        std::string text;
        file.readItem(text);
        checkText(text, where);
        if (items.size() < kItemsWrittenBack) items.emplace_back(std::move(text));
      }
    }
  } catch (const console::RunTimeError& error) {
    if (error.code != console::ErrorCode::InputPastEnd &&
        error.code != console::ErrorCode::Overflow) {
      finding("erreur de lecture inattendue", where);
    }
    if (error.place != "lu.dat") finding("l'erreur ne nomme pas le fichier", where);
  }
  files.close(1);
  writeBackAndReread(items, where);
  return 0;
}
