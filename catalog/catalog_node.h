#pragma once
// The catalogue tree: one CatalogNode a root, volume, listing, entry or archive member.
// The record is compact (name and category inline, the comment a separate exact-size string)
// because catalogues of a million nodes must fit comfortably in memory.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
constexpr size_t kMaxComment = 80;

// The user's comment (up to 80 characters), or a listing's path (up to kMaxListingPath),
// allocated at its length.
class Comment {
 public:
  static Comment* Make(std::string_view text);      // cut to kMaxComment
  static Comment* MakePath(std::string_view text);  // cut to kMaxListingPath
  static void Free(Comment* comment);
  std::string_view View() const { return {text_, length_}; }
  std::string Str() const { return std::string(View()); }

 private:
  static Comment* MakeCut(std::string_view text, size_t limit);
  uint16_t length_;
  char text_[1];
};

struct CatalogNode {
  CatalogNode* next = nullptr;
  CatalogNode* child = nullptr;
  CatalogNode* parent = nullptr;
  double bytes = 0;            // file size, -1 for directories, free space for volumes
  Comment* comment = nullptr;  // none, or a present (possibly empty) string
  int32_t stamp = 0;           // packed DOS date and time
  int32_t diskNumber = 0;
  ShortString<12> name;
  char category[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // blank-padded
  uint8_t attr = 0;

  std::string Name() const { return name.Str(); }
  std::string Category() const { return std::string(category, 10); }
  void SetCategory(std::string_view text);  // cut or blank-padded to 10
  bool HasComment() const { return comment != nullptr; }
  std::string CommentText() const { return comment ? comment->Str() : std::string(); }
  std::string_view CommentView() const { return comment ? comment->View() : std::string_view(); }
  // Replaces the comment (nullptr text view semantics: use ClearComment for none).
  void SetComment(std::string_view text);
  // A listing's path as its comment, kept whole up to kMaxListingPath.
  void SetListingPath(std::string_view text);
  void ClearComment();
  void CopyCategory(const CatalogNode& from) { std::memcpy(category, from.category, sizeof category); }
};

constexpr uint8_t kVolumeAttr = 24;
// The name of a removed entry: 0xAF "DELETED" 0xAE.
inline const std::string kDeletedName = "\xAF" "DELETED" "\xAE";
inline bool IsRemoved(const CatalogNode& node) {
  return node.name.length > 0 && static_cast<uint8_t>(node.name.text[0]) == 0xAF;
}
