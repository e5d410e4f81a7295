/*
 * Each replaced C function first checks one shared record that the arming functions fill. A match
 * disarms the record, sets errno and returns the failure value without reaching the real function;
 * otherwise the call is forwarded. Listings take two steps, because the failure belongs to the
 * call after the one that returned the named entry.
 */
#include "tests/console/storage/library_call_failure.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace console {

namespace {

struct Armed {
  std::string listedName;  // empty: no listing to cut
  int listingError = 0;
  bool nameWasGiven = false;
  std::string linkName;  // empty: no link reading to fail
  int linkError = 0;
  std::string removedName;  // empty: no removal to fail
  int removalError = 0;
};

// Built on first use, so a listing or removal made during static initialisation still finds a
// constructed record.
Armed& armed() {
  static Armed state;
  return state;
}

template <typename Function>
Function* next(const char* symbol) {
  // RTLD_NEXT searches the objects after this one; a plain call by name would come back to the
  // replacement and recurse.
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, symbol));
}

// Whether this call of a listing is the one to fail; otherwise notes
// whether the entry given is the one the failure follows.
bool listingFailsNow() {
  Armed& state = armed();
  // With "b" armed and entries a, b, c, the calls return a, then b, and the third fails. The flag
  // isn't tied to a folder, so the next call on another DIR would fail too.
  if (state.listedName.empty() || !state.nameWasGiven) return false;
  errno = state.listingError;
  state.listedName.clear();
  state.nameWasGiven = false;
  return true;
}

template <typename Entry>
Entry* noted(Entry* entry) {
  Armed& state = armed();
  if (entry != nullptr && !state.listedName.empty() && state.listedName == entry->d_name)
    state.nameWasGiven = true;
  return entry;
}

}  // namespace

void failListingAfter(const std::string& name, int error) {
  armed().listedName = name;
  armed().listingError = error;
  // Drops a match left from an earlier arming, which would otherwise fail the very next call.
  armed().nameWasGiven = false;
}

void failLinkReading(const std::string& name, int error) {
  armed().linkName = name;
  armed().linkError = error;
}

void failRemoval(const std::string& name, int error) {
  armed().removedName = name;
  armed().removalError = error;
}

void clearLibraryCallFailures() { armed() = Armed{}; }

}  // namespace console

extern "C" {

struct dirent* readdir(DIR* folder) {
  if (console::listingFailsNow()) return nullptr;
  static auto* real = console::next<struct dirent*(DIR*)>("readdir");
  return console::noted(real(folder));
}

struct dirent64* readdir64(DIR* folder) {
  if (console::listingFailsNow()) return nullptr;
  static auto* real = console::next<struct dirent64*(DIR*)>("readdir64");
  return console::noted(real(folder));
}

ssize_t readlink(const char* path, char* buffer, size_t size) noexcept {
  console::Armed& state = console::armed();
  // The emptiness test matters because every path ends with an empty string. The match is on raw
  // characters: "b.dat" also catches "ab.dat".
  if (!state.linkName.empty() && std::string_view(path).ends_with(state.linkName)) {
    state.linkName.clear();
    errno = state.linkError;
    return -1;
  }
  static auto* real = console::next<ssize_t(const char*, char*, size_t)>("readlink");
  return real(path, buffer, size);
}

int unlink(const char* path) noexcept {
  console::Armed& state = console::armed();
  if (!state.removedName.empty() && std::string_view(path).ends_with(state.removedName)) {
    state.removedName.clear();
    errno = state.removalError;
    return -1;
  }
  static auto* real = console::next<int(const char*)>("unlink");
  return real(path);
}

}  // extern "C"
