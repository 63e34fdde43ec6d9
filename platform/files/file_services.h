#pragma once
// The DOS file services beyond reading and writing: erase, rename, backup, existence.
// Names are DOS paths ("A:\DIR\FILE.EXT", "FILE.EXT" in the current directory of the current
// drive), resolved through the drive map; names match without regard to case and aliases are
// accepted. Every operation sets the pending I/O result and does nothing while one is pending.
#include <string>

// Erases a file; renames a file (an existing target is replaced).
void EraseFile(const std::string& dosName);
// Erases a scratch file the program made itself, whatever its mode; no code is left pending.
void DiscardScratchFile(const std::string& dosName);
// Erases the one directory entry a user named by its full path, as DOS erases it: each
// directory on the way is entered as the directory it is, never through a link into another
// place (3 when one is a link, or no directory); a link at the name is removed itself and never
// followed; a directory (and the drive's root) is refused (5), as is a file the owner may not
// write; a name with a "." or ".." part is refused (3), so the file erased is always the one
// the name spells.
void EraseNamedFile(const std::string& dosName);
void RenameFile(const std::string& oldDosName, const std::string& newDosName);

// What BackupFile did.
enum class BackupOutcome {
  kMade,     // the backup is the file as it was
  kNotMade,  // the file could not be opened or read, or no backup could be started: none made
  kFailed,   // the copy could not be written whole: the old backup is as it was
};
// Makes backupDosName hold what dosName holds now, and touches neither until the backup is
// whole: a hard link of the file under a scratch name beside the backup, renamed over it (no
// byte copied); where the medium allows no hard links, one copy in large blocks to a scratch
// file, flushed and renamed. A link at the file's name is backed up as the file it names; a
// link at the backup's name is replaced, never followed. Leaves no code pending. With
// replaced, the backup that was there is not freed by the rename but kept under a scratch name
// (given back there, "" when none) for the caller to erase when it has time.
BackupOutcome BackupFile(const std::string& dosName, const std::string& backupDosName,
                         std::string* replaced = nullptr);
// Gives target the permission bits of source (keeping it writable by its owner, so it can be
// replaced next time), so a copy is no more readable than its original;
// silent when either is missing.
void CopyFileMode(const std::string& sourceDosName, const std::string& targetDosName);
// The code a whole-file write of dosName (RewriteScratch, RewriteWhole) would be refused with,
// found before anything is made: a directory, FIFO, device or read-only file at the name, a
// missing directory, a medium that cannot be written; 0 when the write may go ahead. With
// asBackup, a link at the name counts as a file, as does a read-only file (a backup replaces
// them both, never following the link). Does not touch the pending result.
int WriteRefusal(const std::string& dosName, bool asBackup = false);
// True when the file exists (does not touch the pending result).
bool FileExists(const std::string& dosName);
