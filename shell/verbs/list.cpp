// dorvane ls: the volumes, or the entries of a volume, directory or archive, as the browser's
// Volumes and Dir levels list them.
#include <string>

#include "browser/list_builders.h"
#include "browser/sort.h"
#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/files/file_attributes.h"
#include "platform/run/settings.h"
#include "shell/verbs/catalog_places.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verb_text.h"
#include "shell/verbs/verbs.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A volume: label, disk number, free space, the date it was read, category.
void WriteVolume(std::string& line, const CatalogNode& volume) {
  line.clear();
  std::string text;
  AppendCp437(text, LabelOf(volume.name.View()));
  AppendTabField(line, text);
  line += '\t';
  AppendNumber(line, volume.diskNumber);
  line += '\t' + SizeText(volume.bytes) + '\t';
  AppendDate(line, volume.stamp);
  line += '\t';
  text.clear();
  AppendCp437(text, Trimmed(volume.CategoryView()));
  AppendTabField(line, text);
  line += '\n';
}

// An entry: name, size (none for a directory), date, real name.
void WriteEntry(std::string& line, const CatalogNode& entry) {
  line.clear();
  std::string text;
  AppendCp437(text, entry.name.View());
  AppendTabField(line, text);
  line += '\t';
  if (!(entry.attr & attrs::kDirectory)) line += SizeText(entry.bytes);
  line += '\t';
  AppendDate(line, entry.stamp);
  line += '\t';
  text.clear();
  AppendValidUtf8(text, real_names::Of(&entry));
  AppendTabField(line, text);
  line += '\n';
}

}  // namespace

int RunList(VerbRun& run) {
  const std::vector<std::string> operands = run.Args().Operands();
  if (operands.size() > 1) return run.UsageError("one VOLUME[:\\PATH] at most");
  if (!run.NameCatalog() || !run.LoadCatalog()) return kExitUsage;
  const CatalogNode* listing = catalog.root;
  if (!operands.empty()) {
    const std::string path = ListingPathOf(operands[0]);
    listing = FindByPath(path);
    if (!listing) {
      run.Say(operands[0] + ": not in the catalogue (no volume, directory or read archive of that name)");
      return kExitSome;
    }
  }
  NodeList list;
  if (!BuildListed(listing, CountListed(listing), list)) {
    run.Say("too little memory for the list (give a larger --heap BYTES)");
    return kExitUsage;
  }
  // The Volumes level is in disk number order when the settings sort it so.
  if (listing == catalog.root && settings.autoSort) SortList(list, SortField::kDiskNumber, SortOrder::kAscending);
  std::string line;
  for (uint32_t i = 1; i <= list.count; ++i) {
    if (listing == catalog.root) WriteVolume(line, *list[i]);
    else WriteEntry(line, *list[i]);
    WriteOut(line);
  }
  list.Free();
  return FinishOutput(run) ? kExitOk : kExitUsage;
}
