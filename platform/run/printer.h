#pragma once
// LPT1 on the host: the --printer target, a file or device path (opened for appending) or
// "|command" (started once a report; its standard input is the print job). Bytes go out raw.
// A target that cannot be used is a printer reporting an I/O error, never a hang or the end of
// the program: a command that cannot be started, that ends before its job does, or that stops
// taking its input for longer than the stall time-out.
#include <cstdint>
#include <string>

constexpr uint8_t kPrinterIoError = 0x08;  // status bit the report tests
constexpr uint8_t kPrinterReady = 0x90;    // selected, not busy

// Sets the target (the session does, from --printer); an open report is ended first.
void SetPrinterTarget(const std::string& target);
const std::string& PrinterTarget();
// The printer status byte, as the BIOS gives it for the first port: kPrinterIoError when the
// target cannot be opened or its command cannot be started (or has ended), or when the last
// write failed; else kPrinterReady. A failure is reported once: the next test tries afresh
// (a command is started again as a new job).
uint8_t PrinterStatus();
// Sends bytes unchanged, opening the target or starting its command on the first write of a
// report. False when they could not all be written (the status then shows the I/O error).
bool PrinterWrite(const std::string& bytes);
// Ends the report: a command's input is closed (the print job goes) and the command waited for
// (up to the stall time-out; one that goes on longer is left to finish on its own); a file is
// closed. False when the job failed: the command ended with a status other than 0 or by a
// signal, or a write or the close failed.
bool PrinterEndReport();
// How long a write may wait for a command that takes no input, and the end of a report for the
// command to finish (20 seconds; tests make it short).
void SetPrinterStallTimeout(int milliseconds);
