// The archive kind of a name.
#include <gtest/gtest.h>

#include "platform/run/settings.h"
#include "scan/archive_kind.h"
#include "support/harness.h"

namespace {

TEST(ArchiveKind, FirstContainedExtensionWins) {
  FreshPlatform();
  // The extension may stand anywhere in the name: "A.ZIP.7Z" counts as ZIP although it ends in
  // .7Z. It must be in capitals and have its dot, so "pack.zip" and "ZIP" are no archives.
  const struct {
    const char* name;
    int kind;
  } cases[] = {
      {"PACK.ZIP", kArchiveZip}, {"OLD.ARC", kArchiveArc}, {"DATA.PAK", kArchiveArc},
      {"A.LZH", kArchiveLzh},    {"B.ZOO", kArchiveZoo},   {"DATA.ARJ", kArchiveArj},
      {"A.ZIP.ARC", kArchiveArc},  // .ARC is tested first
      {"T.7Z", kArchive7z},       {"T.RAR", kArchiveRar},   {"T.CAB", kArchiveCab},
      {"T.TAR", kArchiveTar},     {"T.TGZ", kArchiveTar},   {"T.TXZ", kArchiveTar},
      {"TA1B2C~1.GZ", kArchiveTar}, {"TA1B2C~1.ZST", kArchiveTar},  // x.tar.gz, x.tar.zst
      {"CD.ISO", kArchiveIso},    {"A.ZIP.7Z", kArchiveZip},  // the old kinds first
      {"pack.zip", kArchiveNone}, {"README", kArchiveNone}, {"ZIP", kArchiveNone},
  };
  settings.archiveRead = true;
  for (const auto& c : cases) EXPECT_EQ(ArchiveKind(c.name), c.kind) << c.name;
  // With reading of archives switched off, the same names must all give kArchiveNone, whatever
  // their extension.
  settings.archiveRead = false;
  for (const auto& c : cases) EXPECT_EQ(ArchiveKind(c.name), kArchiveNone) << c.name;
}

}  // namespace
