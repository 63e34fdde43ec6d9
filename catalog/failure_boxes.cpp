/*
 * Draws nothing and waits for no key: any code gets one fixed text, and messages come back
 * unchanged.
 */
#include "catalog/failure_boxes.h"

std::string IoErrorText(int) { return "Unrecognized Error"; }
std::string CentreMessage(const std::string& m) { return m; }
bool IoErrorBox() { return false; }
void AbortBox(const std::string&) {}
void MemoryLowBox() {}
void NoticeBox(const std::string&) {}
void NotArchiveBox() {}
void NoMemoryNotice() {}
void MemoryFreeDisplay() {}
