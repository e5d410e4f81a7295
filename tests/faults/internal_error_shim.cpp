// A failure that no report of the programs foresees, loaded with LD_PRELOAD
// into a program under test: once a read of a terminal brings the byte whose
// value INTERNAL_ERROR_KEY gives (decimal), that read throws std::logic_error
// "panne simulée", as a broken invariant deep inside the run would. Without
// the setting, or on any other descriptor, every read is the system's.
// With INTERNAL_ERROR_ON_OUTPUT set, the first write to standard output
// throws the same, for the programs that run without a terminal.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

int triggerByte() {
  const char* setting = std::getenv("INTERNAL_ERROR_KEY");
  return setting != nullptr && *setting != '\0' ? std::atoi(setting) : -1;
}

}  // namespace

extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
  static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  static const int trigger = triggerByte();
  const ssize_t got = real(descriptor, buffer, count);
  if (got > 0 && trigger >= 0 && isatty(descriptor) &&
      std::memchr(buffer, trigger, static_cast<size_t>(got)) != nullptr)
    throw std::logic_error("panne simulée");
  return got;
}

extern "C" ssize_t write(int descriptor, const void* buffer, size_t count) {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  static const bool failing = std::getenv("INTERNAL_ERROR_ON_OUTPUT") != nullptr;
  if (failing && descriptor == STDOUT_FILENO && count > 0) throw std::logic_error("panne simulée");
  return real(descriptor, buffer, count);
}
