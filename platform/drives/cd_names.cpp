// Pairing the primary and the Joliet listings of one CD directory.
#include "platform/drives/cd_names.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/files/dos_names.h"

namespace {

// A bucket of leftovers larger than this is not scored pair by pair (the cost would grow with
// the square of a huge directory): only names equal in their letters and digits are paired.
constexpr size_t kMostScored = 256;

// A name cut to what every way of making a primary name keeps: ASCII letters in capitals and
// digits. A file's name is split at its last dot.
struct Letters {
  std::string base;
  std::string ext;
};

std::string KeepLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

Letters LettersOf(std::string_view name, bool directory) {
  const size_t dot = directory ? std::string_view::npos : name.rfind('.');
  if (dot == std::string_view::npos) return {KeepLetters(name), std::string()};
  return {KeepLetters(name.substr(0, dot)), KeepLetters(name.substr(dot + 1))};
}

// How well a primary name fits a Joliet name: the letters the two begin with in common count
// most, an equal extension breaks ties.
int Fit(const Letters& primary, const Letters& joliet) {
  size_t common = 0;
  while (common < primary.base.size() && common < joliet.base.size() && primary.base[common] == joliet.base[common])
    ++common;
  return static_cast<int>(common) * 2 + (primary.ext == joliet.ext ? 1 : 0);
}

class Pairing {
 public:
  Pairing(const std::vector<CdRecord>& primary, const std::vector<CdRecord>& joliet, const CdFilesOf& filesOf)
      : primary_(primary), joliet_(joliet), filesOf_(filesOf), pair_(primary.size(), -1), taken_(joliet.size(), false) {
    jolietNames_.reserve(joliet.size());
    for (const CdRecord& j : joliet) jolietNames_.push_back(CdJolietName(j.name));
  }

  std::vector<int> Take() {
    ByRockName();
    ByData();
    ByDosName();
    ByContent();
    ByFit();
    ByElimination();
    return std::move(pair_);
  }

 private:
  bool Alike(size_t p, size_t j) const { return primary_[p].IsDirectory() == joliet_[j].IsDirectory(); }
  bool Free(size_t p, size_t j) const { return pair_[p] < 0 && !taken_[j] && Alike(p, j); }
  void Link(size_t p, size_t j) {
    pair_[p] = static_cast<int>(j);
    taken_[j] = true;
  }

  void ByRockName() {
    std::unordered_map<std::string_view, size_t> byName;
    for (size_t j = 0; j < joliet_.size(); ++j) byName.emplace(jolietNames_[j], j);
    for (size_t p = 0; p < primary_.size(); ++p) {
      if (primary_[p].rockName.empty()) continue;
      const auto it = byName.find(primary_[p].rockName);
      if (it != byName.end() && Free(p, it->second)) Link(p, it->second);
    }
  }

  // A file's data are where both trees point; only a place no other file shares tells (the
  // empty files of a CD often share one).
  void ByData() {
    std::map<std::pair<uint32_t, uint32_t>, std::pair<int, int>> places;  // -> (primary, joliet); -2: shared
    auto note = [](int& slot, size_t index) { slot = slot == -1 ? static_cast<int>(index) : -2; };
    for (size_t p = 0; p < primary_.size(); ++p)
      if (pair_[p] < 0 && !primary_[p].IsDirectory() && primary_[p].data.bytes > 0)
        note(places.try_emplace({primary_[p].data.sector, primary_[p].data.bytes}, -1, -1).first->second.first, p);
    for (size_t j = 0; j < joliet_.size(); ++j) {
      if (taken_[j] || joliet_[j].IsDirectory() || joliet_[j].data.bytes == 0) continue;
      const auto it = places.find({joliet_[j].data.sector, joliet_[j].data.bytes});
      if (it != places.end()) note(it->second.second, j);
    }
    for (const auto& [place, pj] : places)
      if (pj.first >= 0 && pj.second >= 0) Link(static_cast<size_t>(pj.first), static_cast<size_t>(pj.second));
  }

  // Two Joliet names that differ only in case would make one DOS name: the mastering program
  // gave one of them another, and which one is not for the name to tell.
  void ByDosName() {
    std::unordered_map<std::string, int> byName;  // -> the Joliet record, -2: more than one
    for (size_t j = 0; j < joliet_.size(); ++j) {
      if (taken_[j]) continue;
      const auto [it, fresh] = byName.try_emplace(DosUpper(jolietNames_[j]), static_cast<int>(j));
      if (!fresh) it->second = -2;
    }
    for (size_t p = 0; p < primary_.size(); ++p) {
      if (pair_[p] >= 0) continue;
      const auto it = byName.find(DosUpper(CdShownName(primary_[p].name)));
      if (it != byName.end() && it->second >= 0 && Free(p, static_cast<size_t>(it->second)))
        Link(p, static_cast<size_t>(it->second));
    }
  }

  // Directories whose names cannot tell them apart (mastering programs number the ones that
  // meet in whatever order they read them) hold the same files in both trees: the first file's
  // data, when no other directory's first file is there, ties them. Read only where two or more
  // directories are left on both sides.
  void ByContent() {
    std::vector<size_t> ps, js;
    for (size_t p = 0; p < primary_.size(); ++p)
      if (pair_[p] < 0 && primary_[p].IsDirectory()) ps.push_back(p);
    for (size_t j = 0; j < joliet_.size(); ++j)
      if (!taken_[j] && joliet_[j].IsDirectory()) js.push_back(j);
    if (ps.size() < 2 || js.size() < 2 || !filesOf_) return;
    std::map<std::pair<uint32_t, uint32_t>, std::pair<int, int>> firsts;  // -> (primary, joliet); -2: shared
    auto note = [](int& slot, size_t index) { slot = slot == -1 ? static_cast<int>(index) : -2; };
    auto first = [&](bool joliet, const CdRecord& dir, std::pair<uint32_t, uint32_t>& key) {
      std::vector<CdExtent> files;
      if (!filesOf_(joliet, dir.data, files)) return false;
      bool any = false;
      for (const CdExtent& f : files) {
        if (f.bytes == 0) continue;
        const std::pair<uint32_t, uint32_t> place{f.sector, f.bytes};
        if (!any || place < key) key = place;
        any = true;
      }
      return any;
    };
    std::pair<uint32_t, uint32_t> key;
    for (size_t p : ps)
      if (first(false, primary_[p], key)) note(firsts.try_emplace(key, -1, -1).first->second.first, p);
    for (size_t j : js) {
      if (!first(true, joliet_[j], key)) continue;
      const auto it = firsts.find(key);
      if (it != firsts.end()) note(it->second.second, j);
    }
    for (const auto& [place, pj] : firsts)
      if (pj.first >= 0 && pj.second >= 0) Link(static_cast<size_t>(pj.first), static_cast<size_t>(pj.second));
  }

  // What is left is scored pair by pair within buckets of the same first letter and kind; the
  // best fits are taken first, ties in the order of the Joliet listing, as mastering programs
  // number names that meet in that order.
  void ByFit() {
    std::map<std::pair<char, bool>, std::pair<std::vector<size_t>, std::vector<size_t>>> buckets;
    std::vector<Letters> pLetters(primary_.size()), jLetters(joliet_.size());
    auto first = [](const Letters& l) { return l.base.empty() ? '\0' : l.base[0]; };
    for (size_t p = 0; p < primary_.size(); ++p) {
      if (pair_[p] >= 0) continue;
      pLetters[p] = LettersOf(CdShownName(primary_[p].name), primary_[p].IsDirectory());
      buckets[{first(pLetters[p]), primary_[p].IsDirectory()}].first.push_back(p);
    }
    for (size_t j = 0; j < joliet_.size(); ++j) {
      if (taken_[j]) continue;
      jLetters[j] = LettersOf(jolietNames_[j], joliet_[j].IsDirectory());
      buckets[{first(jLetters[j]), joliet_[j].IsDirectory()}].second.push_back(j);
    }
    for (auto& [key, sides] : buckets) {
      const auto& [ps, js] = sides;
      if (ps.empty() || js.empty()) continue;
      if (ps.size() > kMostScored || js.size() > kMostScored) {
        std::unordered_map<std::string, size_t> exact;
        for (size_t j : js) exact.emplace(jLetters[j].base + "." + jLetters[j].ext, j);
        for (size_t p : ps) {
          const auto it = exact.find(pLetters[p].base + "." + pLetters[p].ext);
          if (it != exact.end() && Free(p, it->second)) Link(p, it->second);
        }
        continue;
      }
      struct Candidate {
        int fit;
        size_t j, p;
      };
      std::vector<Candidate> candidates;
      for (size_t j : js)
        for (size_t p : ps) {
          const int fit = Fit(pLetters[p], jLetters[j]);
          if (fit > 0) candidates.push_back({fit, j, p});
        }
      std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.fit != b.fit) return a.fit > b.fit;
        return a.j != b.j ? a.j < b.j : a.p < b.p;
      });
      for (const Candidate& c : candidates)
        if (Free(c.p, c.j)) Link(c.p, c.j);
    }
  }

  // One entry of a kind left on each side: nothing else can be its partner.
  void ByElimination() {
    for (const bool directory : {false, true}) {
      int p = -1, j = -1, ps = 0, js = 0;
      for (size_t i = 0; i < primary_.size(); ++i)
        if (pair_[i] < 0 && primary_[i].IsDirectory() == directory) p = static_cast<int>(i), ++ps;
      for (size_t i = 0; i < joliet_.size(); ++i)
        if (!taken_[i] && joliet_[i].IsDirectory() == directory) j = static_cast<int>(i), ++js;
      if (ps == 1 && js == 1) Link(static_cast<size_t>(p), static_cast<size_t>(j));
    }
  }

  const std::vector<CdRecord>& primary_;
  const std::vector<CdRecord>& joliet_;
  const CdFilesOf& filesOf_;
  std::vector<std::string> jolietNames_;
  std::vector<int> pair_;
  std::vector<bool> taken_;
};

}  // namespace

std::string CdShownName(std::string_view field) {
  const size_t version = field.find(';');
  std::string name(field.substr(0, version));
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

std::string CdJolietName(std::string_view name) {
  const size_t version = name.rfind(';');
  if (version != std::string_view::npos && version > 0 && version + 1 < name.size() &&
      name.find_first_not_of("0123456789", version + 1) == std::string_view::npos)
    name = name.substr(0, version);
  return std::string(name);
}

std::vector<int> PairJolietRecords(const std::vector<CdRecord>& primary, const std::vector<CdRecord>& joliet,
                                   const CdFilesOf& filesOf) {
  return Pairing(primary, joliet, filesOf).Take();
}
