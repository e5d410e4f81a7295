// The start's part of the append record (console/storage/append_record.h):
// a record that an interrupted save in place (console/storage/file_append.h)
// left in a data folder is followed, so that every file it names is all old
// or all new again, or set aside untouched when it does not fit its files.
// Which state the folder may be in and what is done in each:
// docs/save-protocol.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace console {

// An append record the start did not follow: why (French, naming the file),
// and the dated name it was set aside under (nullopt when the folder refused
// the rename).
struct AppendSetAside {
  std::string cause;  // "" when there was nothing to set aside
  std::optional<std::string> name;
};

// Under the folder's lock, at start: follows a whole
// append record of `folder` and removes it. Only when every file it names is
// the one measured (device and inode, one link, no link followed), its
// length between the one measured and that plus the append's, its data
// before the append unchanged (a rewritten file: holding old bytes, new
// bytes or a mix of both). Then, when the unit went through (decided by its
// files and every append whole), each rewrite is finished; otherwise every
// append is cut back and each rewrite undone. A record that does not fit its
// files, a damaged one, or one of the first form (which did not bind a
// file) touches nothing and is set aside as
// "ajout-en-cours-ecarte-AAAAMMJJ-HHMMSS": the result says why. A record cut
// short is removed; another user's is left. Throws RunTimeError (naming the
// file) when a file cannot be put right; the record then stays.
AppendSetAside undoInterruptedAppends(const std::filesystem::path& folder);

// True when `folder` holds an append record (the running user's regular
// file of that name) that the start would act on: anything but a whole
// record whose unit went through, every rewrite done. Changes nothing.
bool appendRecordUnsettled(const std::filesystem::path& folder);

}  // namespace console
