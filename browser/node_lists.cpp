/*
 * Pairs a list's allocation with the notice for a refusal.
 */
#include "browser/node_lists.h"

#include "ui/failure_boxes.h"

bool AllocateNodeList(NodeList& list, uint32_t count) {
  if (list.Allocate(count)) return true;
  NoMemoryNotice();
  return false;
}
