#pragma once
// LPT1 on the host: the --printer target, a file or device path (appended to) or "|command", the
// user's own command line, run by /bin/sh with the print job as its standard input. Bytes go
// out raw.
// A report is made into a job first, spooled to a private scratch file that has no name (so no
// end of the program leaves it behind), and only then handed to the target. What the target
// must still get is therefore always known: a try that fails is made again with the part a file
// or device did not take, and for a command, which cannot say what it printed, with the whole
// job. A command has printed its job only when it took every byte of it and ended with status
// 0. Nothing here waits longer than the slice it is given, so the caller looks for Esc between
// slices; a job that is ended (given up, or at the end of the program) has its command ended
// and reaped, pipeline and all.
#include <string>
#include <string_view>

// Sets the target (the session does, from --printer); a job in hand is ended first.
void SetPrinterTarget(const std::string& target);
const std::string& PrinterTarget();

// Adds bytes to the job being made (a new, empty job when there is none). False when the spool
// cannot take them (the code pending: a full disk, say).
bool PrinterSpool(std::string_view bytes);

enum class PrinterProgress {
  kSending,   // the target is taking the job, or its command finishing it: call again
  kPrinted,   // the whole job went to the target; the job is ended
  kNotReady,  // the target cannot be used, or failed the job: the next call tries again
};
// Hands the job to the target for at most about sliceMs milliseconds. A target that cannot be
// opened (a FIFO nobody reads included), a write that fails, a command that ends before taking
// the whole job or ends with another status than 0, a target that takes nothing for the stall
// time-out: kNotReady, the command ended and reaped. The next call tries again: a file or
// device from the first byte it did not take, a command with the whole job, anew.
PrinterProgress PrinterSend(int sliceMs);
// Ends the job, printed or not: a command still running is ended and reaped, the spool dropped.
void PrinterEndJob();

// How long the target may take nothing of a job it was given before it counts as not ready (20
// seconds; tests make it short).
void SetPrinterStallTimeout(int milliseconds);
