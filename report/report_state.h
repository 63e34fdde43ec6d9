#pragma once
// The report layer as a whole: its menus, built once at start-up, and its run state.

// Builds every menu of the reports and the configuration screens, in a fixed order.
void BuildReportMenus();
// The run state of the report layer as the program begins: output to the printer, no list
// file open, no set-up string error.
void ResetReportRunState();
