// What each program does first in its data folder, before it reads anything
// there or sets up the terminal: it takes the folder's lock for the whole run
// and puts the folder back in order after an interrupted save; a program
// that only reads refuses such a folder instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "console/storage/data_folder_lock.h"
#include "console/storage/message_stream.h"
#include "console/text/exit_status.h"

namespace console {

// Takes the lock of `folder` (DataFolderLock, waived only when the
// environment asks for it: lockRequirementFromEnvironment, and then one line
// says so), then runs recoverInterruptedSaves and removes the working
// folders a killed set-up's backup left (removeStaleBackupFolders: one that
// holds anything else is left, told in one line "PROGRAM : dossier de travail
// d'une sauvegarde laissé tel quel (il contient autre chose que ses copies) :
// NAME") and the
// temporaries of killed outputs (removeStaleOutputTemporaries); a temporary
// with a second name is left, told in one line "PROGRAM : fichier
// temporaire à plusieurs liens laissé tel quel : NAME". Returns
// the lock, to be kept for the whole run. An intent record set aside is told
// in one line "PROGRAM : sauvegarde interrompue non suivie (cause) : mise de
// côté dans NAME, aucun fichier touché", and the run goes on; a record that
// cannot be set aside is told with whose it is or why, and the way out. When the
// program may not go on, writes one line "PROGRAM : reason" to `err` (UTF-8)
// and returns nullopt with `refusalStatus` set: to kExitFolderInUse when
// another program holds the folder, to kExitFolderNotLockable when it cannot
// be locked, to
// kExitUnfinishedSave when an interrupted save of several files could not be
// finished (its files are then mixed and must not be read; a later start
// tries again). Nothing in the folder is changed in the first two cases.
std::optional<DataFolderLock> startInDataFolder(const std::filesystem::path& folder,
                                                std::string_view program, MessageStream err,
                                                int& refusalStatus);

// The start of a program that only reads the folder: takes the lock as
// startInDataFolder does, but repairs nothing and so changes nothing in the
// folder, ever. When an interrupted save's intent record is present
// (interruptedSavePending), its files may be mixed and must not be read:
// writes one line "PROGRAM : ..." to `err` telling the user to start
// tresovia, which finishes the save (or, for another user's record, whose it
// is and that this user's tresovia, or removing it, is the way out), and
// returns nullopt with
// `refusalStatus` set to kExitUnfinishedSave. A folder in use is refused as
// by startInDataFolder (kExitFolderInUse, kExitFolderNotLockable). Stale temporary files are left
// where they are: no reader ever opens them.
std::optional<DataFolderLock> startReadingDataFolder(const std::filesystem::path& folder,
                                                     std::string_view program, MessageStream err,
                                                     int& refusalStatus);

}  // namespace console
