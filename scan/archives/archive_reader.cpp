#include "scan/archives/archive_reader.h"

// Readers not built yet: every archive stays an ordinary file entry.
void ReadZipDirectory(CatalogNode*, const std::string&, CatalogNode*) {}
void ReadArcDirectory(CatalogNode*, const std::string&, CatalogNode*) {}
void ReadLzhDirectory(CatalogNode*, const std::string&, CatalogNode*) {}
void ReadZooDirectory(CatalogNode*, const std::string&, CatalogNode*) {}
