// The disk reading layer's run state, reset by start-up and by the test harness alike.
#include "scan/scan_state.h"

#include "scan/read_disks_dialog.h"
#include "scan/volume_scan.h"

void ResetScanRunState() {
  ResetVolumeScanRunState();
  ResetReadDisksRunState();
}
