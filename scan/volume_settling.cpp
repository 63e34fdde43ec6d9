#include "scan/volume_settling.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "catalog/catalog.h"
#include "platform/run/settings.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"

namespace {

// Every node below the volume: its listings and their entries and members.
template <typename Visit>
void ForEachBelow(CatalogNode* volume, Visit visit) {
  for (CatalogNode* listing = volume->child; listing; listing = listing->next) {
    visit(listing);
    for (CatalogNode* entry = listing->child; entry; entry = entry->next) visit(entry);
  }
}

}  // namespace

bool SettleConflicts(CatalogNode* volume, const ConflictPolicy& policy) {
  // Once a duplicate number is kept, that number no longer conflicts for this volume; a
  // number given afterwards is checked again.
  std::optional<int32_t> keptNumber;
  auto numberKept = [&] { return keptNumber && *keptNumber == settings.nextDiskNumber; };
  for (;;) {
    VolumeConflict conflict = FindConflict(volume);
    if (!conflict.sameName && numberKept()) conflict.volume = nullptr;
    if (!conflict.volume) return true;
    CatalogNode* other = conflict.volume;
    std::optional<ConflictAnswer> answer;
    bool updateChosen = false;
    if (conflict.sameName) {
      answer = policy.sameName(*volume, *other);
      updateChosen = answer == ConflictAnswer::kUpdate;
    }
    // Both prompts may come, one after the other: the second answer counts.
    if (!settings.allowDuplicates && other->diskNumber == settings.nextDiskNumber && !numberKept()) {
      answer = policy.sameNumber(*volume, *other);
      if (answer == ConflictAnswer::kUpdate && !updateChosen) {
        other = nullptr;
        keptNumber = settings.nextDiskNumber;
      }
    }
    switch (answer.value_or(ConflictAnswer::kAbandon)) {
      case ConflictAnswer::kLabel:
        policy.relabel(*volume);
        break;
      case ConflictAnswer::kUpdate:
        if (other) policy.update(*volume, *other);
        break;
      case ConflictAnswer::kNumber: {
        int32_t number = 0;
        if (policy.renumber(number)) {
          settings.nextDiskNumber = number;
          NumberVolume(volume, number);
        }
        break;
      }
      case ConflictAnswer::kAbandon:
        return false;
    }
  }
}

void TakeOverVolume(CatalogNode* volume, CatalogNode* old) {
  volume->ClearComment();
  volume->comment = old->comment;
  old->comment = nullptr;
  volume->CopyCategory(*old);

  // The old volume's listings indexed by path once, and each listing's entries by name when it
  // is first needed: an update costs about as much as the scan, not entries x listings. Only
  // the volume being replaced gives up its comments, never another volume.
  std::unordered_map<std::string_view, CatalogNode*> oldListings;
  for (CatalogNode* listing = old->child; listing; listing = listing->next) {
    if (listing->comment) oldListings.emplace(listing->comment->View(), listing);
  }
  std::unordered_map<CatalogNode*, std::unordered_map<std::string_view, CatalogNode*>> entriesOf;
  const std::string prefix = volume->Name();
  for (CatalogNode* listing = volume->child; listing; listing = listing->next) {
    const std::string path = prefix + listing->CommentText();
    const auto match = oldListings.find(path);
    if (match == oldListings.end()) continue;
    auto [index, fresh] = entriesOf.try_emplace(match->second);
    if (fresh) {
      for (CatalogNode* e = match->second->child; e; e = e->next) index->second.emplace(e->name.View(), e);
    }
    for (CatalogNode* entry = listing->child; entry; entry = entry->next) {
      const auto same = index->second.find(entry->name.View());
      if (same == index->second.end()) continue;
      CatalogNode* before = same->second;
      entry->ClearComment();
      entry->comment = before->comment;
      before->comment = nullptr;
      entry->CopyCategory(*before);
    }
  }
  FreeSubtree(old);
}

void NumberVolume(CatalogNode* volume, int32_t number) {
  volume->diskNumber = number;
  ForEachBelow(volume, [number](CatalogNode* node) { node->diskNumber = number; });
}

void LinkVolume(CatalogNode* volume) {
  DropUnfitListings(volume);
  PrefixListingPaths(volume);
  InsertSorted(volume, catalog.root);
  catalog.changed = true;
}
