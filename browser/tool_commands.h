#pragma once
// The command lines the browser gives the viewer and the archive utilities, as argument
// vectors: the archive, the member and the option words each stay one word whatever
// characters they hold, and no shell ever reads them. Building them touches nothing.
#include <string>
#include <string_view>
#include <vector>

#include "catalog/archive_kinds.h"
#include "platform/run/run_command.h"

// The parts of a file name as a drive names it (A:\DOCS\PACK.ZIP\READ.ME). The file-name part
// is the text after the last "\" (after the ":" when there is none); the directory part the
// text before that "\", which it keeps when it follows the drive's ":" (A:\ for A:\PACK.ZIP);
// the extension the text after the last "." of the file-name part.
std::string FileNamePart(std::string_view name);
std::string DirectoryPart(std::string_view name);
std::string ExtensionOfFile(std::string_view name);

// A member name that names a file right inside the directory it is extracted to: not empty,
// no "/", "\" or ":", and neither "." nor "..". Only such a name is ever erased after viewing.
bool IsPlainMemberName(std::string_view member);
// A member name that, extracted, lies inside the directory it is extracted to (in a folder of
// its own at most): not empty, no absolute path, no drive, no ".." part. Only such a member is
// ever shown from the scratch directory.
bool MemberStaysInside(std::string_view member);

// A command for RunCommand and which of its arguments are DOS paths (handed over as the host
// files they name); every other argument reaches the tool exactly as it stands.
struct ToolCommand {
  CommandLine line;
  std::vector<bool> dosPaths;
};
// Runs it: the RunCommand status.
int RunTool(const ToolCommand& command);

// A utility setting as a command: the program, and the option words that may follow it after
// blanks, as the DOS command line took them ("LIST.COM /S").
ToolCommand UtilityCommand(const std::string& setting);

// The commands that extract member from archive (a DOS path, its parts perhaps carrying real
// names) into the current directory: one
// for each archive extension the archive's name holds, in the extraction order of the table of
// archive kinds; none when it holds none (the name is the archive file itself).
std::vector<ToolCommand> ExtractCommands(const std::string& archive, const std::string& member);

// The viewer on one file: a DOS path to hand over as the host file it names, or a name passed
// exactly as it stands.
ToolCommand ViewerCommand(const std::string& file, bool dosPath);

// The name of the listing file, made in the scratch directory.
inline constexpr char kListingFile[] = "DVTVIEW.TXT";

// The command that lists the archive name (a DOS path) into the listing file, chosen by the
// extension of its file-name part (compared exactly, in capitals) in the table of archive
// kinds; floppy: the drive is A or B. False, and no command, for any other extension and for
// the kinds the archive library lists.
bool ListCommand(const std::string& name, bool floppy, ToolCommand& command);

// The archive kind of the file a DOS path names, by its extension; the real names its parts
// may carry never decide it. Null for a file of no archive kind.
const ArchiveKindRow* ArchiveKindOfFile(std::string_view dosPath);

// The text <SPACE> shows for a status of RunCommand other than 0: the table's own texts for
// the memory failures, else the code in decimal.
std::string RunStatusText(int status);
