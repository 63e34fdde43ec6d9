#pragma once
// The commands of a browser level as a table: a key word and what it runs. A command that
// acts on the highlighted entry is not run while there is none (an empty list, or one whose
// entries are all removed). A key with no command does nothing.
#include <span>

#include "browser/browser_level.h"
#include "platform/terminal/keyboard.h"

// What a command runs: it may move the level's selection, and may replace key with the answer
// of a prompt it ran (an Esc there then also closes the level, as the drive prompt does).
using BrowserCommandRun = void (*)(BrowserLevel& level, KeyWord& key);

struct BrowserCommand {
  KeyWord key;  // as the command menu's Run hands it back (letters in capitals)
  bool onEntry;  // needs the highlighted entry
  BrowserCommandRun run;
};

// The browser's own commands.
std::span<const BrowserCommand> BrowserCommands();

// A command from a layer the browser does not see (the report's Print, hooked in by the
// shell at start-up), for a key the browser's own table does not hold. The same command
// added again is not added twice.
void AddBrowserCommand(const BrowserCommand& command);

// Runs the command of key on the level, if any.
void DispatchBrowserCommand(BrowserLevel& level, KeyWord& key);

// Key words of the commands.
namespace browser_keys {
constexpr KeyWord kDir = LetterKey('D');
constexpr KeyWord kVolumes = LetterKey('V');
constexpr KeyWord kComments = LetterKey('C');
constexpr KeyWord kFind = LetterKey('F');
constexpr KeyWord kNext = LetterKey('N');
constexpr KeyWord kSort = LetterKey('S');
constexpr KeyWord kEdit = LetterKey('E');
constexpr KeyWord kPrint = LetterKey('P');
constexpr KeyWord kToScratchpad = CharKey('<');
constexpr KeyWord kToScratchpadComma = CharKey(',');
constexpr KeyWord kFromScratchpad = CharKey('>');
constexpr KeyWord kFromScratchpadPeriod = CharKey('.');
constexpr KeyWord kView = CharKey(' ');
constexpr KeyWord kOsShell = LetterKey('O');
constexpr KeyWord kKill = LetterKey('K');
constexpr KeyWord kLimit = LetterKey('L');
constexpr KeyWord kRemove = LetterKey('R');
constexpr KeyWord kInfo = LetterKey('I');
constexpr KeyWord kListArchive = LetterKey('W');
constexpr KeyWord kFileTime = LetterKey('T');
}  // namespace browser_keys
