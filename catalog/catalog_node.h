#pragma once
// The catalogue tree: one CatalogNode a root, volume, listing, entry or archive member.
// The record is 48 bytes because catalogues of millions of nodes must fit comfortably in
// memory: the links are 32-bit numbers of nodes in the node pool, the comment a number of a
// separately allocated exact-size string, the category a number in a table of the few category
// texts in use. The links and the comment behave as pointers (node->next, p = p->child,
// if (node->parent), node->comment->View()); only nodes of the pool can be linked to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "catalog/category_table.h"
#include "platform/files/file_attributes.h"
#include "platform/text/capacities.h"

// A length-prefixed string of fixed capacity; assigning a longer text cuts it.
template <size_t N>
struct ShortString {
  uint8_t length = 0;
  char text[N] = {};
  std::string_view View() const { return {text, length}; }
  std::string Str() const { return std::string(text, length); }
  void Set(std::string_view s) {
    length = static_cast<uint8_t>(s.size() < N ? s.size() : N);
    std::memcpy(text, s.data(), length);
  }
  bool operator==(std::string_view s) const { return View() == s; }
};

// The longest listing path, volume name included: deep trees keep their whole paths.
constexpr size_t kMaxListingPath = 4096;
// The longest comment a user gives an entry.
constexpr size_t kMaxComment = kTextCapacity;

// The user's comment (up to 80 characters), or a listing's path (up to kMaxListingPath),
// allocated at its length and known by its number.
class Comment {
 public:
  static Comment* Make(std::string_view text);      // cut to kMaxComment
  static Comment* MakePath(std::string_view text);  // cut to kMaxListingPath
  static void Free(Comment* comment);
  std::string_view View() const { return {text_, length_}; }
  std::string Str() const { return std::string(View()); }
  uint32_t Number() const { return number_; }

 private:
  static Comment* MakeCut(std::string_view text, size_t limit);
  uint32_t number_;
  uint16_t length_;
  char text_[2];
};

struct CatalogNode;

namespace node_storage {
// Nodes live in blocks of this size, aligned to it; a block begins with its own number, so the
// number of a node follows from its address and the address from its number.
constexpr size_t kBlockBytes = size_t{4} << 20;
constexpr size_t kHeaderBytes = 64;
inline char** blocks = nullptr;  // by block number
CatalogNode* At(uint32_t number);
uint32_t NumberOf(const CatalogNode* node);
}  // namespace node_storage

namespace comment_storage {
inline Comment** slots = nullptr;  // by comment number (0: none)
}  // namespace comment_storage

// A link to a node of the pool, held as its number (0: none), used as a CatalogNode*.
class NodeLink {
 public:
  NodeLink() = default;
  NodeLink(std::nullptr_t) {}
  NodeLink(CatalogNode* node) : number_(node_storage::NumberOf(node)) {}
  NodeLink& operator=(CatalogNode* node) {
    number_ = node_storage::NumberOf(node);
    return *this;
  }
  NodeLink& operator=(std::nullptr_t) {
    number_ = 0;
    return *this;
  }
  operator CatalogNode*() const { return node_storage::At(number_); }
  CatalogNode* operator->() const { return node_storage::At(number_); }
  explicit operator bool() const { return number_ != 0; }
  bool operator==(const NodeLink& other) const { return number_ == other.number_; }
  bool operator==(std::nullptr_t) const { return number_ == 0; }
  bool operator==(CatalogNode* node) const { return node_storage::At(number_) == node; }

 private:
  uint32_t number_ = 0;
};

// A node's comment, held as the comment's number (0: none), used as a Comment*.
class CommentRef {
 public:
  CommentRef() = default;
  CommentRef(std::nullptr_t) {}
  CommentRef(Comment* comment) : number_(comment ? comment->Number() : 0) {}
  CommentRef& operator=(Comment* comment) {
    number_ = comment ? comment->Number() : 0;
    return *this;
  }
  CommentRef& operator=(std::nullptr_t) {
    number_ = 0;
    return *this;
  }
  operator Comment*() const { return number_ ? comment_storage::slots[number_] : nullptr; }
  Comment* operator->() const { return comment_storage::slots[number_]; }
  explicit operator bool() const { return number_ != 0; }
  bool operator==(std::nullptr_t) const { return number_ == 0; }

 private:
  uint32_t number_ = 0;
};

struct CatalogNode {
  CatalogNode() = default;
  ~CatalogNode() { categories::Release(category_); }
  CatalogNode(const CatalogNode&) = delete;
  CatalogNode& operator=(const CatalogNode&) = delete;

  NodeLink next;
  NodeLink child;
  NodeLink parent;
  CommentRef comment;          // none, or a present (possibly empty) string
  double bytes = 0;            // file size, -1 for directories, free space for volumes
  int32_t stamp = 0;           // packed DOS date and time
  int32_t diskNumber = 0;
  ShortString<kNameCapacity> name;
  uint8_t attr = 0;

  std::string Name() const { return name.Str(); }
  std::string Category() const { return std::string(CategoryView()); }
  std::string_view CategoryView() const {
    const char* text = categories::texts ? categories::texts + category_ * categories::kTextStride : categories::Text(0);
    return {text, kCategoryCapacity};
  }
  // Cut or blank-padded to 10. False (the category unchanged) only when the table of category
  // texts is full, which takes tens of thousands of different texts.
  bool SetCategory(std::string_view text);
  void CopyCategory(const CatalogNode& from) {
    categories::Retain(from.category_);
    categories::Release(category_);
    category_ = from.category_;
  }
  bool HasComment() const { return static_cast<bool>(comment); }
  std::string CommentText() const { return comment ? comment->Str() : std::string(); }
  std::string_view CommentView() const { return comment ? comment->View() : std::string_view(); }
  // Replaces the comment (nullptr text view semantics: use ClearComment for none).
  void SetComment(std::string_view text);
  // A listing's path as its comment, kept whole up to kMaxListingPath.
  void SetListingPath(std::string_view text);
  void ClearComment();

 private:
  uint16_t category_ = 0;
};

// A volume's attributes: the volume label's bit and the directory's.
constexpr uint8_t kVolumeAttr = attrs::kVolumeId | attrs::kDirectory;
// The name of a volume that has no label: the colon alone.
inline const std::string kUnlabelledVolume = ":";
// The name of a removed entry: 0xAF "DELETED" 0xAE.
inline const std::string kDeletedName = "\xAF" "DELETED" "\xAE";
inline bool IsRemoved(const CatalogNode& node) {
  return node.name.length > 0 && static_cast<uint8_t>(node.name.text[0]) == 0xAF;
}

namespace node_storage {
constexpr uint32_t kBlockNodes = static_cast<uint32_t>((kBlockBytes - kHeaderBytes) / sizeof(CatalogNode));
inline CatalogNode* At(uint32_t number) {
  if (number == 0) return nullptr;
  const uint32_t n = number - 1;
  return reinterpret_cast<CatalogNode*>(blocks[n / kBlockNodes] + kHeaderBytes) + n % kBlockNodes;
}
// Only for nodes of the pool (a node on the stack or from new has no number).
inline uint32_t NumberOf(const CatalogNode* node) {
  if (!node) return 0;
  const uintptr_t address = reinterpret_cast<uintptr_t>(node);
  const char* base = reinterpret_cast<const char*>(address & ~(uintptr_t{kBlockBytes} - 1));
  uint32_t block;
  std::memcpy(&block, base, sizeof block);
  const auto* first = reinterpret_cast<const CatalogNode*>(base + kHeaderBytes);
  return block * kBlockNodes + static_cast<uint32_t>(node - first) + 1;
}
}  // namespace node_storage

// The listing path of an entry: the path of the listing it stands in (its parent's comment);
// empty for a volume.
inline std::string_view ListingPathOf(const CatalogNode& node) {
  return node.parent && node.parent->HasComment() ? node.parent->comment->View() : std::string_view();
}
