/*
 * Produces volume trees for tests, either by reading a source or from lists of names, and turns
 * them back into plain strings to compare. The helpers rely on one shape: the children of a volume
 * are listings with their path as comment text, and the children of a listing are its entries.
 * Nothing here frees a volume.
 */
#include "scan_support.h"

#include "catalog/catalog.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"

CatalogNode* ScanSource(const std::string& source, bool asPath, bool& ok) {
  CatalogNode* volume = AllocateNode();
  pathVolume = asPath;
  ok = ReadVolume(volume, source);
  // The flag is global, so it is reset for later reads. The node is returned even when ok is
  // false.
  pathVolume = false;
  return volume;
}

CatalogNode* ListingOf(CatalogNode* volume, const std::string& path) {
  for (CatalogNode* l = volume->child; l; l = l->next) {
    if (l->CommentText() == path) return l;
  }
  return nullptr;
}

std::vector<std::string> ListingPaths(CatalogNode* volume) {
  std::vector<std::string> out;
  for (CatalogNode* l = volume->child; l; l = l->next) out.push_back(l->CommentText());
  return out;
}

std::vector<std::string> EntryNames(CatalogNode* listing) {
  std::vector<std::string> out;
  // Accepting null lets the result of ListingOf be passed on without a check.
  if (!listing) return out;
  for (CatalogNode* e = listing->child; e; e = e->next) out.push_back(e->Name());
  return out;
}

CatalogNode* MakeVolume(const std::string& name, int diskNumber,
                        const std::vector<std::pair<std::string, std::vector<std::string>>>& listings,
                        bool link) {
  CatalogNode* volume = AllocateNode();
  volume->name.Set(name);
  volume->attr = kVolumeAttr;
  volume->diskNumber = diskNumber;
  // Listings are created root first, as the walk does; each new one goes to the front.
  for (const auto& [path, names] : listings) {
    CatalogNode* listing = AllocateNode();
    listing->SetComment(path);
    listing->diskNumber = diskNumber;
    InsertSorted(listing, volume);
    for (const std::string& n : names) {
      CatalogNode* e = AllocateNode();
      e->name.Set(n);
      e->attr = 0x20;
      e->diskNumber = diskNumber;
      InsertSorted(e, listing);
    }
  }
  if (link) {
    // From here on ListingOf finds a listing only by its prefixed path.
    PrefixListingPaths(volume);
    InsertSorted(volume, catalog.root);
  }
  return volume;
}
