/*
 * Splits DOS file names into their parts, tests member names, and turns utility settings into
 * commands. ExtractCommands, ViewerCommand and ListCommand go through Utility, which lets
 * UtilityCommand split the setting and then appends the file words. RunTool hands the finished
 * command to RunCommand, and RunStatusText words the status that comes back.
 */
#include "browser/tool_commands.h"

#include "platform/files/real_name_parts.h"
#include "platform/run/settings.h"
#include "platform/text/dos_path.h"

namespace {

// The position of the "\" that ends the directory part, or npos.
size_t LastBackslash(std::string_view name) { return name.rfind('\\'); }

// A command of a utility setting with the words after it; marks says which are DOS paths.
ToolCommand Utility(const std::string& setting, std::vector<std::string> words, std::vector<bool> marks) {
  ToolCommand command = UtilityCommand(setting);
  for (size_t i = 0; i < words.size(); ++i) {
    // An argument and its mark are added together, because dosPaths[i] speaks of args[i]. The
    // setting's own option words already fill the first places of both.
    command.line.args.push_back(std::move(words[i]));
    command.dosPaths.push_back(marks[i]);
  }
  return command;
}

// The archive as a DOS path, then the member as it stands, after the utility's command word.
ToolCommand Extract(const std::string& setting, const char* commandWord, const std::string& archive,
                    const std::string& member) {
  // Without a command word the archive moves up to the first place, and its mark must move with
  // it.
  if (!commandWord) return Utility(setting, {archive, member}, {true, false});
  return Utility(setting, {commandWord, archive, member}, {false, true, false});
}

}  // namespace

std::string FileNamePart(std::string_view name) {
  const size_t slash = LastBackslash(name);
  if (slash != std::string_view::npos) return std::string(name.substr(slash + 1));
  const size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string DirectoryPart(std::string_view name) {
  const size_t slash = LastBackslash(name);
  if (slash == std::string_view::npos) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
  }
  // In "A:\DOCS\X" the last backslash is at 7 and follows "S", so the result is "A:\DOCS". The
  // test for slash > 0 keeps the look at the character before it inside the name.
  const bool afterDrive = slash > 0 && name[slash - 1] == ':';
  return std::string(name.substr(0, afterDrive ? slash + 1 : slash));
}

std::string ExtensionOfFile(std::string_view name) {
  const std::string file = FileNamePart(name);
  // Only the file-name part is searched, so the dot in "A:\V1.0\README" does not count and the
  // result is empty.
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

bool IsPlainMemberName(std::string_view member) {
  if (member.empty() || member == "." || member == "..") return false;
  return member.find_first_of("/\\:") == std::string_view::npos;
}

bool MemberStaysInside(std::string_view member) {
  if (member.empty() || member[0] == '\\' || member[0] == '/' || member.find(':') != std::string_view::npos)
    return false;
  bool inside = true;
  // A part must be exactly ".." to fail, and one failing part settles the answer whatever follows.
  ForEachDosPathPart(member, [&inside](std::string_view part) { inside = inside && part != ".."; });
  return inside;
}

int RunTool(const ToolCommand& command) { return RunCommand(command.line, command.dosPaths); }

ToolCommand UtilityCommand(const std::string& setting) {
  ToolCommand command;
  std::string word;
  // The loop runs one step past the last character so that the final word is stored too. "LIST.COM
  // /S" gives the program LIST.COM and one argument, /S; several blanks in a row add no empty
  // words. An empty setting leaves the program empty.
  for (size_t i = 0; i <= setting.size(); ++i) {
    if (i == setting.size() || setting[i] == ' ') {
      if (!word.empty() && command.line.program.empty()) {
        command.line.program = word;
      } else if (!word.empty()) {
        command.line.args.push_back(word);
        command.dosPaths.push_back(false);
      }
      word.clear();
    } else {
      word += setting[i];
    }
  }
  return command;
}

std::vector<ToolCommand> ExtractCommands(const std::string& archive, const std::string& member) {
  std::vector<ToolCommand> commands;
  // The kinds by the DOS names alone; the real names the parts may carry only find the archive.
  const std::string shown = WithoutRealNames(archive);
  // Every extension found anywhere in the path adds a command. A path holding both ".ZIP" and
  // ".ARC" gives two, ARC first, since its extractPlace is 1 and that of ZIP is 2. Kinds read by
  // the library are not in this order.
  for (const ArchiveKindRow* kind : ArchiveKindsInExtractOrder())
    if (kind->HeldBy(shown)) commands.push_back(Extract(settings.*kind->utility, kind->extractWord, archive, member));
  return commands;
}

ToolCommand ViewerCommand(const std::string& file, bool dosPath) {
  return Utility(settings.viewerPath, {file}, {dosPath});
}

const ArchiveKindRow* ArchiveKindOfFile(std::string_view dosPath) {
  return ArchiveKindOfExtension(ExtensionOfFile(WithoutRealNames(dosPath)));
}

bool ListCommand(const std::string& name, bool floppy, ToolCommand& command) {
  const ArchiveKindRow* kind = ArchiveKindOfFile(name);
  // The archives of today are listed by the archive library, with no utility to run.
  if (!kind || kind->ReadByLibrary()) return false;
  // The caller's command is replaced only here, so it is untouched when the result is false. A ZOO
  // archive takes "v" on a diskette and "-l" elsewhere.
  command = Utility(settings.*kind->utility, {floppy ? kind->floppyListWord : kind->listWord, name}, {false, true});
  command.line.outputFile = kListingFile;
  return true;
}

std::string RunStatusText(int status) {
  // The fixed texts are all 39 characters wide, blanks included; a plain code is only as long as
  // its digits.
  switch (status) {
    case -1: return "Insufficient memory to store free list.";
    case -2: return "  DOS setblock error before EXEC call  ";
    case -3: return "  DOS setblock error after EXEC call   ";
    case -4: return "Insufficient memory to run DOS command.";
    case 8: return "Insufficient memory to run DOS shell.  ";
    default: return std::to_string(status);
  }
}
