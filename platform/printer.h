#pragma once
// LPT1 on the host: the --printer target, a file or device path (opened for appending) or
// "|command" (started once a report; its standard input is the print job). Bytes go out raw.
#include <cstdint>
#include <string>

constexpr uint8_t kPrinterIoError = 0x08;  // status bit the report tests
constexpr uint8_t kPrinterReady = 0x90;    // selected, not busy

// Sets the target (the session does, from --printer); an open report is ended first.
void SetPrinterTarget(const std::string& target);
const std::string& PrinterTarget();
// The printer status byte, as the BIOS gives it for the first port: kPrinterIoError when the
// target cannot be opened or its command cannot be started (or has ended), else kPrinterReady.
uint8_t PrinterStatus();
// Sends bytes unchanged, opening the target or starting its command on the first write of a
// report. False when they could not be written.
bool PrinterWrite(const std::string& bytes);
// Ends the report: a command's input is closed (the print job goes) and the command waited for;
// a file is closed.
void PrinterEndReport();
