/*
 * Keeps the catalog tree and the storage behind it: nodes, their comments, and the lists that
 * point at nodes. Children hang from parent->child in a chain linked by next and ordered by name,
 * which the insert functions keep up. Nodes, comments and lists are charged to the heap account
 * when made and released from it when freed, so both sides must use the same sizes. Whoever
 * releases a node must first have taken it out of its chain, or be dropping the whole chain.
 */
#include "catalog/catalog.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "catalog/archive_kinds.h"
#include "catalog/masks.h"
#include "catalog/node_pool.h"
#include "catalog/real_names.h"
#include "platform/files/file_attributes.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"

Catalog catalog;
SummaryCounters summaryCounters;

// The counters only grow in SummaryCounts, so a new run has to clear them here. The catalog tree
// itself stays.
void ResetCatalogRunState() {
  summaryCounters = SummaryCounters();
  ResetMaskRunState();
}

// ---- Comments and node fields ----

namespace {

// Every comment by its number; freed numbers are given out again.
struct CommentTable {
  CommentTable() { slots.push_back(nullptr); }  // number 0: none
  std::vector<Comment*> slots;
  std::vector<uint32_t> unused;
};

CommentTable& Comments() {
  // Never destroyed: nodes may still be live while other globals are torn down at exit.
  static CommentTable* table = new CommentTable();
  return *table;
}

}  // namespace

Comment* Comment::Make(std::string_view text) { return MakeCut(text, kMaxComment); }
Comment* Comment::MakePath(std::string_view text) { return MakeCut(text, kMaxListingPath); }

// The text is cut at limit, which must fit the 16 bits of length_.
Comment* Comment::MakeCut(std::string_view text, size_t limit) {
  size_t length = std::min(text.size(), limit);
  // Exactly the number, the length and the characters: most nodes have none, listings a path.
  void* memory = ::operator new(std::max(sizeof(Comment), offsetof(Comment, text_) + length));
  Comment* comment = static_cast<Comment*>(memory);
  comment->length_ = static_cast<uint16_t>(length);
  if (length) std::memcpy(comment->text_, text.data(), length);
  CommentTable& table = Comments();
  // A freed number is reused before the table grows, the last one freed first. After number 5 is
  // freed, the next comment may therefore be number 5, and a number kept past Free can name
  // another text.
  if (!table.unused.empty()) {
    comment->number_ = table.unused.back();
    table.unused.pop_back();
    table.slots[comment->number_] = comment;
  } else {
    comment->number_ = static_cast<uint32_t>(table.slots.size());
    table.slots.push_back(comment);
    // Adding a slot may move the array, so the shared pointer is set anew. Reusing a slot moves
    // nothing. The first comment made always comes this way, as no number has been freed yet, and
    // so sets the pointer for the first time.
    comment_storage::slots = table.slots.data();
  }
  HeapCharge(CommentHeapBytes(length));
  return comment;
}

void Comment::Free(Comment* comment) {
  if (!comment) return;
  CommentTable& table = Comments();
  table.slots[comment->number_] = nullptr;
  table.unused.push_back(comment->number_);
  // Reads length_, so it has to come before the memory is given back. The cut length was charged,
  // and the same is released.
  HeapRelease(CommentHeapBytes(comment->length_));
  ::operator delete(comment);
}

bool CatalogNode::SetCategory(std::string_view text) {
  // The name is blank-padded to exactly 10 characters: "DOS" gets seven blanks, a longer text
  // loses its tail.
  char padded[10];
  const size_t n = std::min<size_t>(text.size(), 10);
  std::memcpy(padded, text.data(), n);
  std::memset(padded + n, ' ', 10 - n);
  const uint16_t number = categories::Intern({padded, 10});
  if (number == 0xFFFF) return false;
  // The old category is given up only once the new number is in hand, so a refusal leaves the node
  // as it was.
  categories::Release(category_);
  category_ = number;
  return true;
}

void CatalogNode::SetComment(std::string_view text) {
  // The new comment is made before the old one is freed, because text may be a view into the old
  // one.
  Comment* fresh = Comment::Make(text);
  Comment::Free(comment);
  comment = fresh;
}

void CatalogNode::SetListingPath(std::string_view text) {
  Comment* fresh = Comment::MakePath(text);
  Comment::Free(comment);
  comment = fresh;
}

void CatalogNode::ClearComment() {
  Comment::Free(comment);
  comment = nullptr;
}

// ---- Allocation ----

CatalogNode* AllocateNode() {
  HeapCharge(kNodeHeapBytes);
  return TheNodePool().Take();
}

// Does not unlink the node or touch its children. Callers read next and child before the call.
void ReleaseNode(CatalogNode* node) {
  if (!node) return;
  real_names::Forget(node);
  Comment::Free(node->comment);
  node->comment = nullptr;
  TheNodePool().Give(node);
  HeapRelease(kNodeHeapBytes);
}

// ---- NodeList ----

bool NodeList::Fits(uint32_t n) { return NodeListHeapBytes(n) + 1 < HeapFree(); }

bool NodeList::Allocate(uint32_t n) {
  // The old list goes first, so its bytes count as free for the new one. When the new one does not
  // fit, the list is left empty, not as it was.
  Free();
  const int64_t bytes = NodeListHeapBytes(n);
  if (bytes >= HeapFree()) return false;
  // Entries are numbered from 1, so a list of 3 has 4 slots and slot 0 stays null.
  items_.assign(static_cast<size_t>(n) + 1, nullptr);
  count = n;
  charged_ = static_cast<uint32_t>(bytes);
  HeapCharge(bytes);
  return true;
}

void NodeList::Free() {
  if (charged_) HeapRelease(charged_);
  charged_ = 0;
  count = 0;
  // The swap gives the memory back; clear() would keep the capacity.
  std::vector<CatalogNode*>().swap(items_);
}

// ---- Tree operations ----

void NewCatalog() {
  real_names::ForgetAll();
  if (catalog.root) FreeSubtree(catalog.root);
  CatalogNode* root = AllocateNode();
  root->name.Set("root");
  root->comment = Comment::Make("");
  catalog.root = root;
  // A host name, kept whole: a cut one would name another file.
  catalog.fileName = settings.catalogFile;
  catalog.changed = false;
  catalog.memoryLow = false;
}

// Only the node's own pointers are cleared. A chain that still holds the node would be cut off at
// it.
void ClearLinks(CatalogNode* node) {
  node->next = nullptr;
  node->child = nullptr;
  node->parent = nullptr;
}

void InsertSorted(CatalogNode* node, CatalogNode* parent) {
  node->parent = parent;
  std::string_view key = node->name.View();
  CatalogNode* previous = nullptr;
  CatalogNode* current = parent->child;
  // The strict comparison stops at the first equal name, so a new node stands before its
  // namesakes.
  while (current && current->name.View() < key) {
    previous = current;
    current = current->next;
  }
  if (!previous) {
    node->next = parent->child;
    parent->child = node;
  } else {
    node->next = previous->next;
    previous->next = node;
  }
}

void InsertSortedAll(std::vector<CatalogNode*>& nodes, CatalogNode* parent) {
  if (nodes.empty()) return;
  // Inserting one by one places each node before its equal-named siblings, so among equal
  // names the batch ends up in reverse order, ahead of the nodes already there: the batch
  // reversed and sorted stably, then merged into the chain.
  std::reverse(nodes.begin(), nodes.end());
  // With B1, A, B2 as the batch and B0, C in the chain, the reversed and sorted batch is A, B2, B1
  // and the chain becomes A, B2, B1, B0, C. The caller's vector stays in the new order.
  std::stable_sort(nodes.begin(), nodes.end(), [](const CatalogNode* a, const CatalogNode* b) {
    return a->name.View() < b->name.View();
  });
  CatalogNode* previous = nullptr;
  CatalogNode* current = parent->child;
  for (CatalogNode* node : nodes) {
    node->parent = parent;
    const std::string_view key = node->name.View();
    // The batch is ascending, so current never has to go back and one pass over the chain serves
    // all nodes.
    while (current && current->name.View() < key) {
      previous = current;
      current = current->next;
    }
    node->next = current;
    if (previous) previous->next = node; else parent->child = node;
    previous = node;
  }
}

void FreeSubtree(CatalogNode* node) {
  if (!node) return;
  if (CatalogNode* parent = node->parent) {
    // Only the top node is unlinked; its siblings stay in the parent's chain.
    if (parent->child == node) {
      parent->child = node->next;
    } else {
      CatalogNode* p = parent->child;
      while (p && p->next != node) p = p->next;
      if (p) p->next = node->next;
    }
  }
  // The subtree is gone as a whole, so its nodes are released without unlinking them one by
  // one: a list of pending sibling chains replaces the recursion.
  CatalogNode* below = node->child;
  ReleaseNode(node);
  if (!below) return;
  std::vector<CatalogNode*> chains{below};
  while (!chains.empty()) {
    CatalogNode* p = chains.back();
    chains.pop_back();
    while (p) {
      // Both links are read before the release, after which p must not be used. Each entry of
      // chains is the head of a whole sibling chain, so a deep tree needs no deep call stack.
      CatalogNode* following = p->next;
      if (p->child) chains.push_back(p->child);
      ReleaseNode(p);
      p = following;
    }
  }
}

void PurgeRemovedChildren(CatalogNode* parent) {
  if (!parent) return;
  CatalogNode* previous = nullptr;
  CatalogNode* p = parent->child;
  while (p) {
    CatalogNode* following = p->next;
    if (IsRemoved(*p)) {
      // previous stays put when a node is taken out, so several removed nodes in a row are all
      // bridged. With no parent set, FreeSubtree then skips its own unlinking.
      if (previous) previous->next = following; else parent->child = following;
      p->parent = nullptr;  // already unlinked
      p->next = nullptr;
      FreeSubtree(p);
    } else {
      previous = p;
    }
    p = following;
  }
}

CatalogNode* FindChild(const std::string& name, CatalogNode* parent) {
  // A name over the capacity is refused at once. Otherwise the first match in the chain wins,
  // which among equal names is the one inserted last.
  if (!parent || name.size() > kNameCapacity) return nullptr;
  for (CatalogNode* p = parent->child; p; p = p->next)
    if (p->name.View() == name) return p;
  return nullptr;
}

CatalogNode* FindByPath(const std::string& path) {
  // The whole path: a cut one could name the listing of a directory higher up.
  std::string_view text(path);
  size_t first = text.find(':');
  size_t end = 0;  // length of the volume name
  if (first != std::string_view::npos) {
    size_t second = text.find(':', first + 1);
    // The volume name runs through the second colon if there is one, else through the first:
    // "12:DISK:\DOCS" gives "12:DISK:" and "A:\DOCS" gives "A:".
    end = (second != std::string_view::npos ? second : first) + 1;
  }
  CatalogNode* volume = FindChild(std::string(text.substr(0, end)), catalog.root);
  if (!volume) return nullptr;
  // Only the volume's direct children are tried, by the path kept in their comment and not by
  // their name.
  for (CatalogNode* p = volume->child; p; p = p->next)
    if (p->comment && p->comment->View() == text) return p;
  return nullptr;
}

std::string ContentsPathOf(const CatalogNode& entry) {
  std::string path(ListingPathOf(entry));
  path += '\\';
  path += entry.name.View();
  return path;
}

// A volume of the same name wins over one with the same number; the number is tried only when no
// name matches. With numbering off, the caller's diskNumber is set to 0.
CatalogNode* FindVolume(int32_t& diskNumber, const std::string& name, CatalogNode* root) {
  CatalogNode* byName = FindChild(name, root);
  switch (settings.numberingMethod) {
    case kNumberingOff:
      diskNumber = 0;
      return byName;
    case kNumberingManual:
    case kNumberingAuto:
      if (byName || !root) return byName;
      for (CatalogNode* p = root->child; p; p = p->next)
        if (p->diskNumber == diskNumber) return p;
      return nullptr;
    default:
      return byName;
  }
}

void SummaryCounts(const NodeList& list) {
  for (uint32_t i = 1; i <= list.count; ++i) {
    const CatalogNode* node = list[i];
    if (!node) continue;
    // The whole attribute value is compared, so an entry with further bits set matches no case and
    // is not counted.
    switch (node->attr) {
      case kVolumeAttr:
        ++summaryCounters.volumes;
        break;
      case attrs::kDirectory:
        ++summaryCounters.directories;
        break;
      case 0:
      case attrs::kArchive:
        ++summaryCounters.files;
        // The file counts here as well as under files. CountedArchiveKind returns only rows with a
        // counter, so the member pointer is never null. A name with both ".ARC" and ".ZIP" counts
        // as ZIP, the earlier row of the table.
        if (const ArchiveKindRow* kind = CountedArchiveKind(node->name.View())) ++(summaryCounters.*kind->counter);
        break;
      default:
        break;
    }
  }
}
