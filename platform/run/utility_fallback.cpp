// The Linux tools that stand in for the DOS utilities of the built-in settings.
#include "platform/run/utility_fallback.h"

#include <strings.h>

#include <cstdlib>

#include "platform/text/cp437.h"

namespace {
CommandLine Tool(const std::string& program, std::vector<std::string> args, const CommandLine& original) {
  CommandLine line;
  line.program = program;
  line.args = std::move(args);
  line.outputFile = original.outputFile;
  return line;
}

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::vector<std::string> Rest(const std::vector<std::string>& args, size_t from) {
  return from < args.size() ? std::vector<std::string>(args.begin() + static_cast<long>(from), args.end())
                            : std::vector<std::string>{};
}

// Files for the pager: a name that begins with "-" or "+" would be read as an option or a
// start-up command ("+!cmd" runs cmd in less), so such a name goes through its directory.
std::vector<std::string> ViewedFiles(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const auto& a : args) files.push_back(!a.empty() && (a[0] == '-' || a[0] == '+') ? "./" + a : a);
  return files;
}

// $PAGER split at blanks (no shell reads it), else less.
std::vector<CommandLine> Viewer(const CommandLine& original) {
  CommandLine command = original;
  command.args = ViewedFiles(original.args);
  std::vector<CommandLine> out;
  const char* pager = std::getenv("PAGER");
  if (pager && *pager) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = pager;; ++p) {
      if (*p == ' ' || *p == '\t' || *p == '\0') {
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*p == '\0') break;
      } else {
        word += *p;
      }
    }
    if (!words.empty()) {
      std::vector<std::string> args(words.begin() + 1, words.end());
      for (const auto& a : command.args) args.push_back(a);
      out.push_back(Tool(words[0], args, command));
    }
  }
  out.push_back(Tool("less", command.args, command));
  return out;
}

// A member name as unzip takes it literally: unzip reads its member arguments as patterns and
// reads a word that begins with "-" as an option even after the archive (a member "-dX" would
// extract everything into X, "-:" would allow paths out of the directory). In a bracket set
// each such character stands for itself; a "\" (the path separator of a DOS-made archive,
// DOCS\READ.ME) escapes the next character in a pattern, and stands for itself doubled.
std::string LiteralMember(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '*' || c == '?' || c == '[' || (i == 0 && c == '-')) {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// unzip's words for "PKUNZIP [options] ARCHIVE MEMBER...": the members after the archive taken
// literally.
std::vector<std::string> UnzipExtractWords(const std::vector<std::string>& args) {
  std::vector<std::string> words{"-o"};
  bool archiveSeen = false;
  for (const auto& a : args) {
    if (archiveSeen) {
      words.push_back(LiteralMember(a));
      continue;
    }
    words.push_back(a);
    archiveSeen = a.empty() || a[0] != '-';
  }
  return words;
}
}  // namespace

std::vector<CommandLine> UtilityFallbacks(const std::string& dosName, const CommandLine& command) {
  const auto& args = command.args;
  bool dashV = !args.empty() && Same(args[0], "-v");
  if (Same(dosName, "DVLIST.EXE")) return Viewer(command);
  if (Same(dosName, "PKUNZIP.EXE")) {
    // PKUNZIP -V ARCHIVE lists; PKUNZIP ARCHIVE MEMBER extracts (replacing an older copy).
    if (dashV) return {Tool("unzip", [&] { auto a = Rest(args, 1); a.insert(a.begin(), "-v"); return a; }(), command)};
    return {Tool("unzip", UnzipExtractWords(args), command)};
  }
  if (Same(dosName, "LHARC.EXE")) {
    // lha shows a stored name without small letters in small letters (a DOS archive's READ.ME
    // as read.me) and a DOS path's "\" as "/" (D\R.TXT as d/r.txt), and picks members by that
    // form alone: such a member is asked for in each form.
    std::vector<std::string> a = args;
    const bool extracting = !a.empty() && (Same(a[0], "x") || Same(a[0], "e"));
    for (size_t i = a.size(); extracting && i-- > 2;) {
      std::vector<std::string> forms{a[i]};
      std::string slashed = a[i];
      for (char& c : slashed)
        if (c == '\\') c = '/';
      if (slashed != a[i]) forms.push_back(slashed);
      for (size_t f = 0, n = forms.size(); f < n; ++f) {
        std::string lower = forms[f];
        bool hasSmall = false;
        for (char& c : lower) {
          if (c >= 'a' && c <= 'z') hasSmall = true;
          c = static_cast<char>(LowCaseAscii(static_cast<uint8_t>(c)));
        }
        if (!hasSmall && lower != forms[f]) forms.push_back(lower);
      }
      a.erase(a.begin() + static_cast<long>(i));
      a.insert(a.begin() + static_cast<long>(i), forms.begin(), forms.end());
    }
    return {Tool("lha", a, command)};
  }
  if (Same(dosName, "ARJ.EXE")) {
    // arj takes a word that begins with "-" as a switch wherever it stands (a member "-gX"
    // would be a password, "-wDIR" a work directory): "--" after the command ends them.
    auto a = args;
    if (!a.empty()) a.insert(a.begin() + 1, "--");
    return {Tool("arj", a, command)};
  }
  if (Same(dosName, "ZOO.EXE")) {
    // The DOS list switch -l is the command l for Unix zoo.
    auto a = args;
    if (!a.empty() && Same(a[0], "-l")) a[0].assign(1, 'l');
    return {Tool("zoo", a, command)};
  }
  if (Same(dosName, "ARCE.COM") || Same(dosName, "PAK.EXE")) {
    // ARCE -v ARCHIVE / PAK v ARCHIVE list; ARCE ARCHIVE MEMBER / PAK e ARCHIVE MEMBER extract.
    bool pak = Same(dosName, "PAK.EXE");
    bool listing = pak ? !args.empty() && Same(args[0], "v") : dashV;
    bool commandWord = listing || (pak && !args.empty() && Same(args[0], "e"));
    std::vector<std::string> rest = commandWord ? Rest(args, 1) : args;
    // nomarch reads options anywhere on its line (a member "-p" would print every member):
    // "--" ends them before the archive.
    std::vector<std::string> nomarch = rest;
    nomarch.insert(nomarch.begin(), "--");
    std::vector<std::string> arc = rest;
    if (listing) {
      nomarch.insert(nomarch.begin(), "-l");
      arc.insert(arc.begin(), "v");
    } else {
      arc.insert(arc.begin(), "x");
    }
    return {Tool("nomarch", nomarch, command), Tool("arc", arc, command)};
  }
  return {};
}
