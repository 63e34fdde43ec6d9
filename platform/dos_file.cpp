#include "platform/dos_file.h"

TextFile::~TextFile() {}
void TextFile::Assign(const std::string& dosName) { dosName_ = dosName; }
void TextFile::Reset() {}
void TextFile::Rewrite() {}
void TextFile::Append() {}
void TextFile::Close() {}
std::string TextFile::ReadString(size_t) { return {}; }
std::string TextFile::ReadLine(size_t) { return {}; }
void TextFile::SkipLine() {}
uint8_t TextFile::ReadChar() { return 26; }
int64_t TextFile::ReadInteger() { return 0; }
double TextFile::ReadReal() { return 0; }
bool TextFile::Eof() { return true; }
bool TextFile::Eoln() { return true; }
void TextFile::Write(const std::string&) {}
void TextFile::WriteLine(const std::string&) {}
int TextFile::Peek() { return -1; }
int TextFile::Get() { return -1; }

DataFile::~DataFile() {}
void DataFile::Assign(const std::string& dosName) { hostPath_ = dosName; }
void DataFile::ResetReadOnly() {}
void DataFile::Reset() {}
void DataFile::Rewrite() {}
void DataFile::Close() {}
size_t DataFile::BlockRead(void*, size_t) { return 0; }
size_t DataFile::BlockWrite(const void*, size_t) { return 0; }
void DataFile::Seek(int64_t) {}
int64_t DataFile::FileSize() { return 0; }
void DataFile::Flush() {}

void EraseFile(const std::string&) {}
void RenameFile(const std::string&, const std::string&) {}
bool FileExists(const std::string&) { return false; }
