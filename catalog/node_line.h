#pragma once
// The node line of the catalogue file, described once: NodeLine walks its fields in order and
// hands each to a Line that writes or reads it (the writer's, and the two reading roads').
//
//   diskNumber " " attr " " bytes " " stamp " " category flag flag flag name
//
// The numbers are decimal (bytes a whole number); the category is exactly ten characters; the
// flags say, "T" or "F", whether a comment line follows, another sibling follows, children
// follow; the name, up to twelve characters, runs to the end of the line. A reader takes each
// number after any blanks, tabs or line ends up to the first blank or control character, then
// one character as the separator, then up to ten characters of category, three of flags and
// twelve of name as far as the line goes (a missing flag is "F"), and skips the rest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/catalog_file.h"
#include "catalog/catalog_node.h"

namespace node_line {
constexpr size_t kCategoryWidth = kCategoryCapacity;
constexpr size_t kNameWidth = kNameCapacity;
constexpr char kSet = 'T';  // a flag is set by this capital alone
constexpr char kClear = 'F';
}  // namespace node_line

// One node line's fields as the file holds them.
struct NodeLineFields {
  int64_t diskNumber = 0;
  int64_t attr = 0;
  double bytes = 0;
  int64_t stamp = 0;
  std::string_view category;
  bool comment = false;
  bool next = false;
  bool children = false;
  std::string_view name;
};

// The fields of a line in their order. A Line offers Integer (a signed 32-bit number), Real,
// Blank (between numbers: a reader's numbers skip it themselves), Separator, Text (up to a
// width), Flag and End; each returns false to refuse the line, which only the fast road does
// (for what it leaves to the careful one).
template <typename Line>
bool NodeLine(Line& line, NodeLineFields& f) {
  return line.Integer(f.diskNumber) && line.Blank() && line.Integer(f.attr) && line.Blank() &&
         line.Real(f.bytes) && line.Blank() && line.Integer(f.stamp) && line.Separator() &&
         line.Text(f.category, node_line::kCategoryWidth) && line.Flag(f.comment) && line.Flag(f.next) &&
         line.Flag(f.children) && line.Text(f.name, node_line::kNameWidth) && line.End();
}

// The fields the writer puts for node; next and children: whether a sibling and children of
// it follow in the file. The texts are the node's own fields.
inline NodeLineFields NodeLineOf(const CatalogNode& node, bool next, bool children) {
  NodeLineFields f;
  f.diskNumber = node.diskNumber;
  f.attr = node.attr;
  f.bytes = node.bytes;
  f.stamp = node.stamp;
  f.category = node.CategoryView();
  f.comment = static_cast<bool>(node.comment);
  f.next = next;
  f.children = children;
  f.name = node.name.View();
  return f;
}

// Gives node the fields read: attr modulo 256, bytes of minus zero as zero, the stamp
// normalised (NormaliseStamp), the category padded. False (the category unchanged) when the table of category texts is full.
inline bool SetFromNodeLine(CatalogNode& node, const NodeLineFields& f) {
  node.diskNumber = static_cast<int32_t>(f.diskNumber);
  node.attr = static_cast<uint8_t>(f.attr);
  node.bytes = f.bytes + 0.0;  // minus zero is zero, as the fast road reads "-0"
  node.stamp = NormaliseStamp(f.stamp);
  node.name.Set(f.name);
  return node.SetCategory(f.category);
}
