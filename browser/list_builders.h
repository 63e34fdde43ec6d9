#pragma once
// The lists the browser's levels show, built from the tree in two walks: one counts, so the
// memory test can refuse before anything is allocated, and one fills an array of pointers.
// A builder refuses (false, the list left empty) when 4n+2 bytes are not less than the free
// heap; its caller tells the user (NoMemoryNotice).
#include <cstdint>
#include <string_view>

#include "catalog/catalog.h"

// The children of node that the view shows, in sibling order (0 and nothing for none): the
// entries of a listing, or with the root the volumes.
uint32_t CountListed(const CatalogNode* node);
bool BuildListed(const CatalogNode* node, uint32_t count, NodeList& list);

// Every entry of every listing of every volume that the view shows: volumes, their listings
// and the entries of each in sibling order.
uint32_t CountAllListed();
bool BuildAllListed(uint32_t count, NodeList& list);

// Every entry of every listing of every volume, with no mask and removed entries included, in
// the same order (the duplicate finder's list).
uint32_t CountEveryEntry();
bool BuildEveryEntry(uint32_t count, NodeList& list);

// Every entry of every listing of every volume that is of the category; no mask applies.
uint32_t CountCategory(std::string_view category);
bool BuildCategoryList(uint32_t count, std::string_view category, NodeList& list);
