// Starting other programs: argument vectors, PATH search, redirection, status codes.
#include "platform/run/run_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/drives/drives.h"
#include "platform/drives/program_copies.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/run/utility_fallback.h"
#include "platform/terminal/screen.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

extern char** environ;

namespace {
TerminalHandOver suspendHook = nullptr;
TerminalHandOver resumeHook = nullptr;
TerminalHandOver clearHook = nullptr;
TerminalTextHook textHook = nullptr;

std::string EnvOr(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program file in one directory, its name matched without regard to case.
std::string FindInDirectory(const std::string& dir, const std::string& name) {
  std::string base = dir.empty() ? "." : dir;
  std::string exact = base + "/" + name;
  if (IsExecutableFile(exact)) return exact;
  DIR* d = opendir(base.c_str());
  if (!d) return "";
  std::string found;
  while (struct dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      std::string candidate = base + "/" + entry->d_name;
      if (IsExecutableFile(candidate)) {
        found = candidate;
        break;
      }
    }
  }
  closedir(d);
  return found;
}

// Whether a name carries the extension of a DOS program (.COM, .EXE, .BAT).
bool HasProgramExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = name.substr(dot);
  return strcasecmp(ext.c_str(), ".EXE") == 0 || strcasecmp(ext.c_str(), ".COM") == 0 ||
         strcasecmp(ext.c_str(), ".BAT") == 0;
}

// A DOS program name also stands for the Linux program without its extension (DVCONV.EXE is
// dvconv as well as dvconv.exe), as DOS finds a program with or without .COM, .EXE and .BAT.
std::vector<std::string> NameCandidates(const std::string& name) {
  std::vector<std::string> names{name};
  if (HasProgramExtension(name)) names.push_back(name.substr(0, name.rfind('.')));
  return names;
}

std::string FindInDirectoryAnyName(const std::string& dir, const std::string& name) {
  for (const auto& candidate : NameCandidates(name)) {
    std::string found = FindInDirectory(dir, candidate);
    if (!found.empty()) return found;
  }
  return "";
}

// A host path typed into a setting goes through the same upper-casing as every DOS text there
// (/usr/bin/unzip becomes /USR/BIN/UNZIP), so its parts are matched without regard to case, as
// a DOS path's are: each directory on the way, then the program with or without its extension.
std::string FindHostPathIgnoringCase(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string dir = path.substr(0, slash);
  std::string resolved = path[0] == '/' ? "" : ".";
  size_t start = path[0] == '/' ? 1 : 0;
  while (start < dir.size()) {
    size_t end = dir.find('/', start);
    if (end == std::string::npos) end = dir.size();
    const std::string part = dir.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    const std::string base = resolved.empty() ? "/" : resolved;
    std::string found;
    if (DIR* d = opendir(base.c_str())) {
      while (struct dirent* entry = readdir(d)) {
        if (strcasecmp(entry->d_name, part.c_str()) != 0) continue;
        found = entry->d_name;
        if (found == part) break;  // the name as written wins over a name differing in case
      }
      closedir(d);
    }
    if (found.empty()) return "";
    resolved += "/" + found;
  }
  return FindInDirectoryAnyName(resolved.empty() ? "/" : resolved, path.substr(slash + 1));
}

bool IsDosPath(const std::string& text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == '\\';
}

// A bare name on PATH alone, its names matched without regard to case; empty when none is there.
std::string FindOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  std::string path = EnvOr("PATH", "/usr/local/bin:/usr/bin:/bin");
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string found = FindInDirectoryAnyName(dir, name);
      if (!found.empty()) return found;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

// Where a bare name is looked for: the current directory first, as the DOS command interpreter
// looked, only for a DOS program name (the settings' utilities); the Linux tools that stand in,
// the pager and the shell come from PATH alone, so a folder being catalogued that holds a
// program of such a name never has it run.
enum class Search { kCurrentDirectoryFirst, kPathOnly };

// Host path of the program a command names: a host path as written, a DOS path through the drive
// map, a bare name searched as search says.
std::string ResolveProgram(const std::string& program, Search search = Search::kCurrentDirectoryFirst) {
  if (program.empty()) return "";
  if (program.find('\\') != std::string::npos || program.find(':') != std::string::npos) {
    int code = 0;
    std::string host = HostPathOf(program, code);
    if (code != 0 || host.empty()) return "";
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return "";
    return FindInDirectoryAnyName(host.substr(0, slash == 0 ? 1 : slash), host.substr(slash + 1));
  }
  if (program.find('/') != std::string::npos) {
    if (IsExecutableFile(program)) return program;
    return FindHostPathIgnoringCase(program);
  }
  return search == Search::kPathOnly ? FindOnPath(program) : FindProgram(program);
}

// Whether an argument is a full DOS path of a mapped drive.
bool IsMappedDosPath(const std::string& arg) {
  return IsDosPath(arg) && DriveMapped(static_cast<char>(UpCaseAscii(static_cast<uint8_t>(arg[0]))));
}

int StatusForExecErrno(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case ETXTBSY: return 5;
    case ENOMEM: case E2BIG: case EAGAIN: return 8;
    case ENOEXEC: case ELIBBAD: return 11;  // DOS: invalid format
    default: return 1;
  }
}

// The terminal's own screen comes back when the renderer hands it over; it is cleared, as the
// program cleared its screen for the shell, and the lines the program wrote there (its "type
// EXIT" notice) are shown above the prompt in their colours.
void ShowScreenText() {
  if (clearHook) clearHook();
  const Screen& screen = TheScreen();
  const auto blank = [&](int col, int row) { return screen.Get(col, row).ch == ' ' || screen.Get(col, row).ch == 0; };
  int last = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      if (!blank(col, row)) last = row;
  for (int row = 1; row <= last; ++row) {
    int end = kScreenCols;
    while (end > 0 && blank(end, row)) --end;
    // Runs of one attribute each.
    for (int col = 1; col <= end;) {
      const uint8_t attr = screen.Get(col, row).attr;
      std::string run;
      for (; col <= end && screen.Get(col, row).attr == attr; ++col) AppendUtf8(run, Cp437ToUnicode(screen.Get(col, row).ch));
      if (textHook) textHook(run, attr);
      else std::fputs(run.c_str(), stdout);
    }
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

// Runs a found program and waits for it. The child gets the terminal; the caller's screen is
// handed over first and taken back afterwards.
int RunProgram(const std::string& path, const std::vector<std::string>& args, char** env, int outputFd,
               bool showScreenText = false) {
  std::vector<std::string> words;
  words.push_back(path);
  for (const auto& a : args) words.push_back(a);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // A script without "#!" runs under /bin/sh as execvp would run it; still one argument a word.
  std::vector<char*> shArgv;
  static char shName[] = "/bin/sh";
  shArgv.push_back(shName);
  for (auto& w : words) shArgv.push_back(w.data());
  shArgv.push_back(nullptr);

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return 8;
  std::fflush(stdout);
  std::fflush(stderr);
  if (suspendHook) suspendHook();
  if (showScreenText && suspendHook) ShowScreenText();
  // The child owns the keyboard while it runs: Ctrl+C and Ctrl+\ are for it, not for us.
  struct sigaction ignore, oldInt, oldQuit;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    close(errorPipe[0]);
    if (outputFd >= 0) {
      dup2(outputFd, STDOUT_FILENO);
      close(outputFd);
    }
    execve(path.c_str(), argv.data(), env);
    if (errno == ENOEXEC) execve(shName, shArgv.data(), env);
    int err = errno;
    ssize_t ignored = write(errorPipe[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  int status = 0;
  close(errorPipe[1]);
  if (pid < 0) {
    status = StatusForExecErrno(errno == EAGAIN ? ENOMEM : errno);
  } else {
    int err = 0;
    ssize_t got;
    do {
      got = read(errorPipe[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    int waitStatus;
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof err)) status = StatusForExecErrno(err);
  }
  close(errorPipe[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (resumeHook) resumeHook();
  return status;
}

// The DOS output file of a command (the program's own listing file), made the way every file
// is replaced: the command writes a scratch file beside it, which takes the file's place once
// the command has ended. A link at the name is replaced, never written through; a FIFO,
// directory or device there is refused.
struct CommandOutput {
  int fd = -1;
  std::string scratch;
  std::string target;
  bool targetExists = false;
};

// -1 and the status when it cannot be made.
int OpenOutput(const std::string& dosName, CommandOutput& output, int& status) {
  int code = 0;
  std::string host = HostPathOf(dosName, code);
  mode_t mode = 0;
  if (code == 0) code = WriteTargetOf(host, output.target, mode, output.targetExists, false);
  if (code == 0) output.fd = CreateScratchFor(output.target, mode, output.scratch, code);
  if (output.fd < 0) status = code;
  return output.fd;
}

// 0, or the code when the output could not be put in place (the old file is then as it was).
int PutOutputInPlace(CommandOutput& output) {
  int code = fsync(output.fd) == 0 || errno == EINVAL ? 0 : IoCodeForErrno(errno, true);
  if (close(output.fd) != 0 && code == 0) code = IoCodeForErrno(errno, true);
  output.fd = -1;
  if (code != 0) {
    RemoveScratch(output.scratch);
    return code;
  }
  return PutScratchInPlace(output.scratch, output.target, output.targetExists);
}

std::string BaseName(const std::string& program) { return std::string(SplitDosPath(program).FileName()); }

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  // The current directory first, as the DOS command interpreter looks, for the name as DOS
  // would find it there (with its extension); then PATH.
  if (HasProgramExtension(name)) {
    std::string found = FindInDirectory(".", name);
    if (!found.empty()) {
      char cwd[4096];
      if (found.rfind("./", 0) == 0 && getcwd(cwd, sizeof cwd)) found = std::string(cwd) + found.substr(1);
      return found;
    }
  }
  return FindOnPath(name);
}

void SetTerminalHandOverHooks(TerminalHandOver suspend, TerminalHandOver resume) {
  suspendHook = suspend;
  resumeHook = resume;
}

void SetTerminalClearHook(TerminalHandOver clear) { clearHook = clear; }

void SetTerminalTextHook(TerminalTextHook write) { textHook = write; }

int RunCommand(const CommandLine& command) {
  std::vector<bool> dosPaths;
  for (const std::string& arg : command.args) dosPaths.push_back(IsMappedDosPath(arg));
  return RunCommand(command, dosPaths);
}

int RunCommand(const CommandLine& command, const std::vector<bool>& dosPaths) {
  // The DOS paths become host paths before a stand-in tool rearranges the words, so the marks
  // still point at the caller's own arguments.
  CommandLine given = command;
  // A DOS path as the Linux program takes it: the host path it names, or the text as given when
  // it names none (a drive not mapped). A file of an image reaches the program as a copy, gone
  // again when the program ends.
  ProgramCopies copies;
  for (size_t i = 0; i < given.args.size() && i < dosPaths.size(); ++i)
    if (dosPaths[i]) given.args[i] = ProgramArgument(given.args[i], copies);
  CommandLine run = given;
  std::string path = ResolveProgram(command.program);
  const std::vector<CommandLine> alternatives = UtilityFallbacks(BaseName(command.program), given);
  if (path.empty()) {
    // A configured DOS utility that is not there: the Linux tool that does the same job.
    for (const CommandLine& alternative : alternatives) {
      path = ResolveProgram(alternative.program, Search::kPathOnly);
      if (!path.empty()) {
        run = alternative;
        break;
      }
    }
  } else if (strcasecmp(BaseName(path).c_str(), BaseName(command.program).c_str()) != 0) {
    // Found without its extension (ARJ.EXE as arj): when that is the very tool that stands in
    // for the utility, it gets the stand-in's words, which keep names from passing for options.
    for (const CommandLine& alternative : alternatives) {
      if (ResolveProgram(alternative.program, Search::kPathOnly) == path) {
        run = alternative;
        break;
      }
    }
  }
  if (path.empty()) return 2;
  CommandOutput output;
  if (!run.outputFile.empty()) {
    int status = 0;
    if (OpenOutput(run.outputFile, output, status) < 0) return status;
  }
  int status = RunProgram(path, run.args, environ, output.fd);
  if (output.fd >= 0) {
    const int code = PutOutputInPlace(output);
    if (status == 0) status = code;
  }
  return status;
}

std::string EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

int64_t EnvironmentBytes() {
  int64_t bytes = 1;
  for (char** e = environ; *e; ++e) bytes += static_cast<int64_t>(std::strlen(*e)) + 1;
  return bytes;
}

int RunInteractiveShell(const std::string& prompt) {
  std::string shell = EnvOr("COMSPEC", EnvOr("SHELL", "/bin/sh"));
  std::string path = ResolveProgram(shell, Search::kPathOnly);
  if (path.empty()) return 2;

  // The mark is what the caller added to the old prompt; PS1 carries it too, since that is the
  // prompt a Linux shell shows.
  std::string oldPrompt = EnvOr("PROMPT", "");
  std::string mark = prompt.rfind(oldPrompt, 0) == 0 ? prompt.substr(oldPrompt.size()) : prompt;
  std::string oldPs1 = EnvOr("PS1", geteuid() == 0 ? "# " : "$ ");
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("PROMPT=", 0) == 0 || entry.rfind("PS1=", 0) == 0 || entry.rfind("PROMPT_COMMAND=", 0) == 0 ||
        entry.rfind("DORVANE_PROMPT_MARK=", 0) == 0)
      continue;
    entries.push_back(entry);
  }
  entries.push_back("PROMPT=" + prompt);
  entries.push_back("PS1=" + oldPs1 + mark);
  if (BaseName(path).find("bash") != std::string::npos) {
    // bash sets PS1 again from its start-up files; the prompt command adds the mark back, taking
    // it from a variable so that it is never read as shell code.
    entries.push_back("DORVANE_PROMPT_MARK=" + mark);
    std::string promptCommand =
        "case \"$PS1\" in *\"$DORVANE_PROMPT_MARK\"*) ;; *) PS1=\"$PS1$DORVANE_PROMPT_MARK\";; esac";
    std::string oldCommand = EnvOr("PROMPT_COMMAND", "");
    if (!oldCommand.empty()) promptCommand += "; " + oldCommand;
    entries.push_back("PROMPT_COMMAND=" + promptCommand);
  }
  std::vector<char*> env;
  for (auto& entry : entries) env.push_back(entry.data());
  env.push_back(nullptr);
  return RunProgram(path, {}, env.data(), -1, true);
}
