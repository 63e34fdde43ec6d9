#include "shell/verbs/companion_names.h"

#include <cstdio>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "catalog/companion_file.h"
#include "platform/drives/drives.h"
#include "platform/files/mapped_file.h"
#include "platform/text/dos_path.h"

namespace {

constexpr std::string_view kFirstLine = "DORVANE REAL NAMES 1";

// The name's bytes from its escaped form; false for an escape the writer never makes.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return false;
      out.push_back(c);
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 'x': {
        auto hex = [](char h) { return h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1; };
        if (i + 2 >= text.size()) return false;
        const int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool Decimal(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

std::string CatalogHashText(std::string_view bytes) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())));
  return text;
}

// The name rule is the catalogue writer's own, so the verbs read the companion it writes.
std::string CompanionNameOf(const std::string& catalogDosName) { return CompanionName(catalogDosName); }

bool CompanionNames::Refuse(uint64_t line, const std::string& why) {
  names_.clear();
  used_ = false;
  problem_ = why;
  notice_ = "Real names not used: " + companion_ + (line == 0 ? "" : " line " + std::to_string(line)) + ": " + why;
  problemLine_ = line;
  return false;
}

void CompanionNames::Open(const std::string& catalogDosName, std::string_view catalogBytes) {
  names_.clear();
  next_ = 0;
  used_ = false;
  notice_.clear();
  problem_.clear();
  problemLine_ = 0;
  const std::string dosName = CompanionNameOf(catalogDosName);
  if (dosName.empty()) return;
  int code = 0;
  const std::string host = HostPathOf(dosName, code);
  MappedFile file;
  std::string why;
  if (code != 0 || !file.Open(host, why)) return;  // none: a catalogue of the DOS program
  Parse(file.Bytes(), catalogBytes, std::string(SplitDosPath(dosName).FileName()));
}

void CompanionNames::Parse(std::string_view text, std::string_view catalogBytes, const std::string& companionName) {
  names_.clear();
  next_ = 0;
  used_ = false;
  notice_.clear();
  problem_.clear();
  problemLine_ = 0;
  companion_ = companionName;

  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) return void(Refuse(lines.size() + 1, "its last line has no line end"));
    lines.push_back(text.substr(at, lf - at));
    at = lf + 1;
  }
  auto field = [&](size_t i, std::string_view key) -> std::string_view {
    if (i >= lines.size() || lines[i].substr(0, key.size() + 1) != std::string(key) + " ") return std::string_view("\x01");
    return lines[i].substr(key.size() + 1);
  };
  if (lines.empty() || lines[0] != kFirstLine) return void(Refuse(1, "it is not a companion file of real names"));
  if (field(1, "catalog") == "\x01") return void(Refuse(2, "its catalog line is missing"));
  uint64_t size = 0, count = 0;
  if (!Decimal(field(2, "size"), size)) return void(Refuse(3, "its size line is not a size"));
  const std::string_view hash = field(3, "hash");
  if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return void(Refuse(4, "its hash line is not a hash"));
  if (!Decimal(field(4, "names"), count)) return void(Refuse(5, "its names line is not a count"));
  if (size != catalogBytes.size() || hash != CatalogHashText(catalogBytes))
    return void(Refuse(0, "the catalogue was changed since they were written"));
  if (lines.size() != count + 6) return void(Refuse(lines.size(), "it holds " + std::to_string(lines.size()) +
                                                                    " lines where its count makes " + std::to_string(count + 6)));
  if (lines.back() != "end") return void(Refuse(lines.size(), "its last line is not \"end\""));
  uint64_t previous = 0;
  std::string name;
  for (size_t i = 5; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t tab = line.find('\t');
    uint64_t n = 0;
    if (tab == std::string_view::npos || !Decimal(line.substr(0, tab), n) || n == 0)
      return void(Refuse(i + 1, "a name line without its node line's number"));
    if (n <= previous) return void(Refuse(i + 1, "the node lines' numbers do not ascend"));
    if (!Unescape(line.substr(tab + 1), name) || name.empty())
      return void(Refuse(i + 1, "a name that is not written as the writer writes names"));
    names_.emplace_back(n, name);
    previous = n;
  }
  used_ = true;
}

std::string_view CompanionNames::NameOf(uint64_t line) {
  while (next_ < names_.size() && names_[next_].first < line) ++next_;
  if (next_ < names_.size() && names_[next_].first == line) return names_[next_].second;
  return std::string_view();
}
