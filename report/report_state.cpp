/*
 * Forwards to the layout, dialog, configuration and printer output parts in turn, keeping no state
 * of its own.
 */
#include "report/report_state.h"

#include "report/configuration_menu.h"
#include "report/print_dialog.h"
#include "report/print_layout.h"
#include "report/printer_output.h"

void BuildReportMenus() {
  BuildPrintLayoutMenus();
  BuildPrintDialogMenus();
  BuildConfigurationMenus();
}

void ResetReportRunState() {
  ResetPrinterOutputRunState();
  ResetPrintDialogRunState();
}
