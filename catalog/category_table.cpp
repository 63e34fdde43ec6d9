// The category texts the nodes carry, each kept once with the count of nodes that carry it: a
// volume's category is copied into every node below it, so a catalogue of millions of nodes
// holds a few dozen texts.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/category_table.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr size_t kMaxTexts = 0xFFFF;  // numbers 0 .. 0xFFFE

struct Entry {
  char text[10];
  uint32_t nodes;
};
static_assert(sizeof(Entry) == categories::kTextStride, "texts are found by their stride");

struct Table {
  Table() {
    // Room for every number at once, so a text never moves while a node's view of it is held.
    texts.reserve(kMaxTexts);
    texts.push_back(Entry{{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0});
    categories::texts = texts.front().text;
    byText.emplace(std::string(10, ' '), 0);
  }
  std::vector<Entry> texts;
  std::unordered_map<std::string, uint16_t> byText;
  std::vector<uint16_t> unused;
  uint16_t last = 0;  // consecutive nodes mostly carry the same text
  size_t inUse = 0;
};

Table& TheTable() {
  // Never destroyed: nodes may still be live while other globals are torn down at exit.
  static Table* table = new Table();
  return *table;
}

}  // namespace

namespace categories {

uint16_t Intern(std::string_view text10) {
  Table& t = TheTable();
  // Ten bytes compared as two words: consecutive nodes mostly carry the same text.
  const char* last = t.texts[t.last].text;
  uint64_t a8, b8;
  uint16_t a2, b2;
  std::memcpy(&a8, last, 8);
  std::memcpy(&b8, text10.data(), 8);
  std::memcpy(&a2, last + 8, 2);
  std::memcpy(&b2, text10.data() + 8, 2);
  if (a8 == b8 && a2 == b2) {
    if (t.last != 0 && t.texts[t.last].nodes++ == 0) ++t.inUse;
    return t.last;
  }
  std::string key(text10);
  auto found = t.byText.find(key);
  if (found != t.byText.end()) {
    t.last = found->second;
    Retain(t.last);
    return t.last;
  }
  uint16_t number;
  if (!t.unused.empty()) {
    number = t.unused.back();
    t.unused.pop_back();
  } else if (t.texts.size() < kMaxTexts) {
    number = static_cast<uint16_t>(t.texts.size());
    t.texts.push_back(Entry{});
  } else {
    return kNone;
  }
  std::memcpy(t.texts[number].text, text10.data(), 10);
  t.texts[number].nodes = 0;
  t.byText.emplace(std::move(key), number);
  t.last = number;
  Retain(number);
  return number;
}

void Retain(uint16_t number) {
  if (number == 0) return;
  Table& t = TheTable();
  if (t.texts[number].nodes++ == 0) ++t.inUse;
}

void Release(uint16_t number) {
  if (number == 0) return;
  Table& t = TheTable();
  if (--t.texts[number].nodes != 0) return;
  --t.inUse;
  t.byText.erase(std::string(t.texts[number].text, 10));
  t.unused.push_back(number);
  if (t.last == number) t.last = 0;
}

const char* Text(uint16_t number) { return TheTable().texts[number].text; }

bool Full() {
  const Table& t = TheTable();
  return t.unused.empty() && t.texts.size() >= kMaxTexts;
}

size_t InUse() { return TheTable().inUse; }

}  // namespace categories
