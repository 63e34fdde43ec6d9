#pragma once
// Find and Next on a browser level: the find menu, the prompts for the search text, the
// "Searching" line and the not-found messages around the forward scan of the list.
#include <cstdint>
#include <string>

#include "catalog/catalog.h"
#include "platform/terminal/keyboard.h"

// Builds the find menu once; a second call does nothing.
void BuildFindMenu();

// Asks for the kind of search and its text and searches from the top of the list. Returns the
// index found; 0 when nothing was found or the text was abandoned (the first entry is then
// highlighted); the old position when the menu was left with Esc.
int64_t FindDialog(const NodeList& list, int64_t position);

// Searches the list forward from start + 1 for the kind (remembered for Next) with the
// pattern in maskBuffer or the free-space limit. Returns the index of the first hit, or start
// after telling the user that nothing was found (a message that waits for Esc).
int64_t SearchList(const NodeList& list, int64_t start, KeyWord kind);

// The free-space figure typed: a number by the standard text-to-number rules (a sign, digits,
// a decimal point, an exponent), the whole text; false for anything else.
bool ParseFreeSpace(const std::string& text, double& value);
