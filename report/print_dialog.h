#pragma once
// The "Print Catalog" dialog: to the printer, to a list file on disk, or a new printer set-up
// string; then the report of the list.
#include <array>
#include <cstdint>
#include <string>

#include "catalog/catalog.h"

// Set when a typed set-up string held a number that is not a byte; while it is set every
// dialog starts from an empty set-up string and shows "<ERROR>".
extern bool setupError;

// The dialog over list with its box at (column, row); the report when the user chooses so.
void PrintCatalog(const NodeList& list, int column, int row);
// Asks for the list file name inside the dialog box; sets listFile (and clears ReportToFile
// after Esc).
void ListFilePrompt(int column, int row);

// The list file name offered for a catalogue: its file name without extension, ".LST" added.
std::string DefaultListFileName(const std::string& catalogName);
// The list file name made of what the user typed (the default when the input is empty or
// begins with a blank or a control character).
std::string ListFileName(const std::string& input, const std::string& defaultName);

// Reads a typed set-up string into setup (length byte, then up to 20 bytes): "~" takes the
// next character as it is, "#" a decimal or "$" hexadecimal number of a byte, a blank or "+"
// separates, anything else stands for itself. False when a number was not a byte (it is left
// out).
bool ReadSetupString(const std::string& text, std::array<uint8_t, 21>& setup);
// The set-up string as the dialog shows it: each byte's code right-aligned in three, a blank.
std::string SetupCodesText(const std::array<uint8_t, 21>& setup);

// Builds the dialog's menu once, at start-up.
void BuildPrintDialogMenus();
// The dialog's run state as the program begins: no set-up error.
void ResetPrintDialogRunState();
