#pragma once
// Small helpers for the scan tests: reading a mapped drive and describing volumes as text.
#include <string>
#include <vector>

#include "catalog/catalog_node.h"

// Reads the drive (or the typed path when asPath) into a fresh unlinked volume node.
CatalogNode* ScanSource(const std::string& source, bool asPath, bool& ok);
// The listing of the volume whose path (comment) is path, or none.
CatalogNode* ListingOf(CatalogNode* volume, const std::string& path);
// The listing paths of the volume in sibling order.
std::vector<std::string> ListingPaths(CatalogNode* volume);
// The entry names of a listing in sibling order.
std::vector<std::string> EntryNames(CatalogNode* listing);
// A volume built in memory: listings given as path (without the volume name) and entry names;
// linked under the root when link is set (paths then prefixed, as a catalogued volume has them).
CatalogNode* MakeVolume(const std::string& name, int diskNumber,
                        const std::vector<std::pair<std::string, std::vector<std::string>>>& listings,
                        bool link);
