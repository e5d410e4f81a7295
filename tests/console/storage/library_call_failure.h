// Makes a C library call that the file layer reaches through the standard
// library fail once, as a failing disk or a file changed under the reader
// would: a folder listing cut short, a link that vanished between its lstat
// and its reading, a removal refused. The test program's own definitions of
// readdir, readlink and unlink stand before the C library's; unarmed they only call it. Test
// only, not thread-safe.
#pragma once

#include <string>

namespace console {

// The readdir() just after the one that gave the entry `name` returns no
// entry and sets errno to `error`, once.
void failListingAfter(const std::string& name, int error);

// The next readlink() of a path ending in `name` fails with `error`, once.
void failLinkReading(const std::string& name, int error);

// The next unlink() of a path ending in `name` fails with `error`, once.
void failRemoval(const std::string& name, int error);

// Disarms all three.
void clearLibraryCallFailures();

}  // namespace console
