#pragma once
// Disk and CD images made by the real tools (mkfs.fat and mtools, xorriso, sfdisk) from a tree
// of files in a directory, for the tests that read the same files from an image drive and from
// a directory drive.
#include <filesystem>
#include <initializer_list>
#include <string>

// True when every tool is on PATH; otherwise the test says which one is missing and skips.
bool HaveTools(std::initializer_list<const char*> tools, std::string& missing);
// Runs a shell command line of the test's own making (no outside input); true on exit code 0.
bool Shell(const std::string& command);
// A small tree: files with set dates, a read-only file, nested and empty directories and a
// ZIP archive made by zip; only 8.3 names in capitals, so a directory reports them as stored.
void MakeSourceTree(const std::filesystem::path& root);
// A folder holding archives of today of its own files, made by 7z, tar and xorriso: PACK.7Z and
// PACK.TGZ of DOCS and README.TXT, and INNER.ISO of DOCS. False when a tool failed.
bool MakeArchivesOfTodayTree(const std::filesystem::path& root);
// A FAT image of the tree: fatBits 12 (a 1.44 MB diskette), 16 or 32, labelled label; the
// read-only file keeps its bit. With extras, what only an image holds goes in besides:
// HIDDEN.SYS (hidden) and "Long File Name.txt" (with the 8.3 name mtools gives it).
bool MakeFatImage(const std::filesystem::path& image, const std::filesystem::path& tree, int fatBits,
                  const std::string& label, bool extras = false);
// An ISO 9660 image of the tree with the volume identifier label.
bool MakeIsoImage(const std::filesystem::path& image, const std::filesystem::path& tree, const std::string& label);
// A disk image with an MBR: partition 1 a bare Linux partition, partition 2 a FAT16 file
// system of the tree labelled label.
bool MakePartitionedImage(const std::filesystem::path& image, const std::filesystem::path& tree,
                          const std::string& label);
// The free bytes mtools reports for a FAT image ("N bytes free" of mdir).
long long MtoolsFreeBytes(const std::filesystem::path& image, long long offsetBytes = 0);

// Byte surgery on a test image: reads or writes bytes at an offset of the file.
std::string ReadBytes(const std::filesystem::path& file, long offset, size_t count);
void WriteBytes(const std::filesystem::path& file, long offset, const std::string& bytes);
// The offset of the first directory entry whose 11-byte name field is name11 (for the tests
// that damage a diskette's entries); -1 when none.
long FindEntry(const std::filesystem::path& image, const std::string& name11);
