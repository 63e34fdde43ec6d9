#pragma once
// What a host directory entry is reported as by the DOS services, shared by the directory search
// and the volume reader so both see the same attributes; and the system calls they make, counted
// for the tests that pin what a directory costs.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct HostEntryInfo {
  uint8_t attr = 0;
  int32_t time = 0;  // packed DOS date and time
  int64_t size = 0;
};

// Attributes: 0x10 directory (of the drive's medium, rootDev), 0x20 file, 0x01 owner write bit
// off, 0x02 name beginning with a dot, 0x04 anything else (devices, FIFOs, sockets, links to
// directories, dangling links, directories of another file system). A link to a file is the
// file. False when the entry vanished between listing and looking at it.
bool DescribeHostEntry(int dirFd, const char* host, dev_t rootDev, HostEntryInfo& info);

namespace hostcalls {
uint64_t Count();
int OpenAt(int dirFd, const char* name, int flags);
int Fstat(int fd, struct stat* st);
int FstatAt(int dirFd, const char* name, struct stat* st, int flags);
// getdents64: bytes of records read into buffer, 0 at the end, -1 on error.
long GetDents(int fd, void* buffer, size_t size);
int Close(int fd);
}  // namespace hostcalls
