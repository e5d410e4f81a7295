/*
 * Builds and parses hidden temporary names in one shape. Both functions use the same suffix length
 * and alphabet, so a change to either must keep generator and reader in step.
 */
#include "console/storage/temporary_name.h"

#include <unistd.h>

#include <cstdint>
#include <random>

namespace console {

namespace {

constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

bool isSuffixLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string temporaryNameFor(std::string_view name, std::string_view ending) {
  // Seeded once per process and shared by later calls; mixing in the process id separates
  // processes even if the random device repeats itself.
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  std::string temporary = ".";
  temporary += name;
  temporary += '.';
  for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
    temporary += kSuffixLetters[generator() % (sizeof kSuffixLetters - 1)];
  temporary += ending;
  return temporary;
}

std::optional<std::string_view> nameOfTemporary(std::string_view temporary,
                                                std::string_view ending) {
  // With ".tmp" the tail is 1 + 8 + 4 = 13, so the shortest match has 15 characters:
  // ".a.bcdefghi.tmp" gives suffix ".bcdefghi" and name "a".
  const std::size_t tail = 1 + kTemporarySuffixLength + ending.size();
  if (temporary.size() < 1 + 1 + tail || temporary.front() != '.') return std::nullopt;
  if (!temporary.ends_with(ending)) return std::nullopt;
  const std::string_view suffix = temporary.substr(temporary.size() - tail, tail - ending.size());
  if (suffix.front() != '.') return std::nullopt;
  for (char c : suffix.substr(1))
    if (!isSuffixLetter(c)) return std::nullopt;
  return temporary.substr(1, temporary.size() - 1 - tail);
}

}  // namespace console
