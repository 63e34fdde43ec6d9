#pragma once
// The archive kinds the program knows, in one table: the extension that marks a file as one,
// the reader the volume scan hands it to, the report's summary counter that counts it and the
// utility the browser lists and extracts it with. A new kind is a value and a row here, its
// counter in SummaryCounters and, when it is read, its reader (scan/archives/archive_reader.h).
// The archives of today are read, listed and extracted through the archive library: their rows
// name no utility, have no place in the extraction order and no counter (the summary counts
// them, and their members, as the files they are).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "platform/run/settings.h"

// The reader the volume scan hands an archive of a kind to.
enum ArchiveKindValue : int {
  kArchiveNone = 0,  // no archive, or archive reading is off
  kArchiveArc = 1,   // also PAK files
  kArchiveZip = 2,
  kArchiveLzh = 3,
  kArchiveZoo = 4,
  kArchiveArj = 5,  // recognised and counted, not read
  // Read through the archive library.
  kArchive7z = 6,
  kArchiveRar = 7,  // RAR 4 and 5
  kArchiveCab = 8,
  kArchiveTar = 9,  // also tar compressed with gzip, bzip2, xz or zstd
  kArchiveIso = 10,
};

struct ArchiveKindRow {
  // ".ZIP": a name holding it anywhere is of this kind (capitals, as DOS names are).
  std::string_view dotted;
  ArchiveKindValue kind;
  uint32_t SummaryCounters::*counter;  // none: counted as a file only
  // The utility, and the words it takes to list an archive (from a fixed disk, from a
  // diskette) and before the archive to extract a member (none: archive and member alone).
  // No utility: the archive library lists and extracts the kind.
  std::string Settings::*utility;
  const char* listWord;
  const char* floppyListWord;
  const char* extractWord;
  // The scan tests the extensions of a name in one order and <SPACE> extracts in another:
  // each row's place in those orders, from 1 (0: extracted by the library, in no such order).
  // The table's own order is the summary's: a name holding several extensions counts as the
  // first with a counter, and the summary lines follow it.
  int scanPlace;
  int extractPlace;

  // The extension without its dot ("ZIP").
  std::string_view Extension() const { return dotted.substr(1); }
  bool HeldBy(std::string_view name) const { return name.find(dotted) != std::string_view::npos; }
  constexpr bool ReadByLibrary() const { return utility == nullptr; }
};

inline constexpr ArchiveKindRow kArchiveKinds[] = {
    {".ZIP", kArchiveZip, &SummaryCounters::zip, &Settings::zipPath, "-V", "-V", nullptr, 3, 2},
    {".ARC", kArchiveArc, &SummaryCounters::arc, &Settings::arcPath, "-v", "-v", nullptr, 1, 1},
    {".LZH", kArchiveLzh, &SummaryCounters::lzh, &Settings::lzhPath, "l", "l", "x", 4, 3},
    {".PAK", kArchiveArc, &SummaryCounters::pak, &Settings::pakPath, "v", "v", "e", 6, 6},
    {".ZOO", kArchiveZoo, &SummaryCounters::zoo, &Settings::zooPath, "-l", "v", "x", 5, 4},
    {".ARJ", kArchiveArj, &SummaryCounters::arj, &Settings::arjPath, "l", "l", "x", 2, 5},
    {".7Z", kArchive7z, nullptr, nullptr, nullptr, nullptr, nullptr, 7, 0},
    {".RAR", kArchiveRar, nullptr, nullptr, nullptr, nullptr, nullptr, 8, 0},
    {".CAB", kArchiveCab, nullptr, nullptr, nullptr, nullptr, nullptr, 9, 0},
    {".TAR", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 10, 0},
    {".TGZ", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 11, 0},
    {".TBZ", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 12, 0},
    {".TXZ", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 13, 0},
    {".TZS", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 14, 0},  // .tzst as DOS shows it
    // A host's x.tar.gz shows with its last extension alone; a file of one of these that holds
    // no tar is no archive and stays a plain file.
    {".GZ", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 15, 0},
    {".BZ2", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 16, 0},
    {".XZ", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 17, 0},
    {".ZST", kArchiveTar, nullptr, nullptr, nullptr, nullptr, nullptr, 18, 0},
    {".ISO", kArchiveIso, nullptr, nullptr, nullptr, nullptr, nullptr, 19, 0},
};

// The rows in the order the scan tests a name's extensions, and the rows of the utilities in
// the order <SPACE> runs the extractions.
std::span<const ArchiveKindRow* const> ArchiveKindsInScanOrder();
std::span<const ArchiveKindRow* const> ArchiveKindsInExtractOrder();

// The row the scan reads a file of this name by: the first in the scan's order that the name
// holds; none: nullptr.
const ArchiveKindRow* ScannedArchiveKind(std::string_view name);
// The row a name counts under in the summary: the first row of the table with a counter that
// it holds; none: nullptr.
const ArchiveKindRow* CountedArchiveKind(std::string_view name);
// The rows with a counter of their own, which the summary prints a line each for.
size_t CountedArchiveKinds();
// Whether the name holds any of the extensions.
bool HoldsArchiveExtension(std::string_view name);
// The row of an extension (without its dot, compared exactly); none: nullptr.
const ArchiveKindRow* ArchiveKindOfExtension(std::string_view extension);
