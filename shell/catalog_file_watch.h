#pragma once
// The catalogue file as it was when the catalogue in memory was read from it or written to it,
// so that a Write never silently replaces a catalogue another program (a batch add) has
// changed since: such a Write keeps both, the file as it is and the catalogue in memory under a
// new name beside it.
#include <string>

#include "platform/files/host_paths.h"

// Remembers the file dosName as it is now: the catalogue in memory was read from it, written
// to it, or started under its name.
void RememberCatalogFile(const std::string& dosName);
// Nothing remembered, as the run begins.
void ForgetCatalogFile();
// Remembers an identity taken earlier (the file as it was while it was read).
void RememberCatalogFile(const std::string& dosName, const FileIdentity& identity);
// True when dosName is the file remembered and a file is there that is not the one remembered
// (written or replaced by another program, or made where there was none). False for any other
// name, a Write to another name being the user's choice of a file to replace, and when the
// file is gone (nothing is there to lose).
bool CatalogFileChangedSince(const std::string& dosName);
// The identity of a file taken while it is read: the same before and after the read, or else
// nobody can say what was read (exists false then, so any later comparison differs).
FileIdentity IdentityAcross(const FileIdentity& before, const FileIdentity& after);

// A name beside dosName that no file has: the stem with a number after it (DVLOG.CAT gives
// DVLOG1.CAT, DVLOG2.CAT, ...; a stem of eight characters gives up its last ones), the
// directory and extension kept; a name whose companion file is there is taken too. Empty when
// a thousand are taken.
std::string NameBeside(const std::string& dosName);
