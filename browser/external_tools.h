#pragma once
// The browser's commands that reach the real files through other programs: <SPACE> shows the
// highlighted file with the viewer (a member extracted first into the scratch directory), vieW
// lists an archive with its own utility and shows the listing, O-sys opens a command shell
// whose prompt carries the program's name. Each saves the whole screen first and restores it
// after, and puts the current directory back.
#include <string>

#include "browser/browser_level.h"
#include "browser/library_members.h"

// <SPACE> on the highlighted entry: the drive prompt, then ViewEntry of the entry's file on the
// drive chosen. The prompt's answer becomes key (Esc closes the level).
void ViewCommand(BrowserLevel& level, KeyWord& key);
// vieW on the highlighted entry: the drive prompt, then ListArchive.
void ListArchiveCommand(BrowserLevel& level, KeyWord& key);

// Shows the file name (a DOS path, A:\DOCS\READ.ME) with the viewer; a member of an archive
// (A:\DOCS\PACK.ZIP\READ.ME) is extracted first into the scratch directory, shown there and
// erased. A status of RunCommand other than 0 is shown in a box with its text; a file error
// after a good run (the member did not appear) in the I/O error box and two lines of advice.
void ViewEntry(const std::string& name);
// The same for the file name in the directory (a DOS path) as the catalogue names them: when
// the directory is an archive, the member is the entry, handed to the utility by the name the
// archive stores it under (StoredMemberName). Only a regular file of the member's own bytes
// that the utility made inside the scratch directory is shown; anything else (a link, a
// folder, a device, nothing) is "File not found".
void ViewEntryIn(const std::string& directory, const std::string& name, const CatalogNode* entry);

// The name a catalogued member has in its archive (a DOS path): true when the program's own
// reader of archives read the archive again, stored then being that name (empty when the
// archive holds no such member); false when it reads no archive of that kind. The reader is a
// layer the browser does not see: the shell hands it in at start-up.
using StoredNameFinder = bool (*)(const std::string& archive, const CatalogNode& member, std::string& stored);
void SetStoredNameFinder(StoredNameFinder finder);
// The member as its archive stores it: the real name the catalogue keeps for it, else what the
// archive read again says, else the name catalogued. False when the archive was read and holds
// no such member.
bool StoredMemberName(const std::string& archive, const CatalogNode& entry, std::string& stored);
// Lists the archive name (a DOS path) with the utility of its extension into DVTVIEW.TXT in
// the scratch directory, shows that with the viewer and erases it; floppy: the drive is A or B.
// An archive of today is listed by the archive library instead. Any other name, and an archive
// of today the library cannot read, gets "FILE IS NOT AN ARCHIVE OR FILE NOT FOUND".
void ListArchive(const std::string& name, bool floppy);
// <SPACE> on a member of an archive of today: the library copies it into the scratch directory,
// the viewer shows it there and it is erased; a member that is no file of its own bytes (a link,
// a folder) is "File not found", with the advice, as a member a utility did not extract.
void ViewLibraryMember(const LibraryMemberPlace& place);

// O-sys: the interactive command shell, until the user types EXIT.
void DosShell();
// Runs the interactive shell with PROMPT (and the prompt the shell really shows) set to prompt
// (up to 255 characters): the RunCommand status, or -6 when the heap cannot hold the copy of
// the environment the child is given.
int RunWithPrompt(const std::string& prompt);

// Clears row and writes text centred on the 80 columns, in TextAttr.
void WriteCentred(int row, const std::string& text);
