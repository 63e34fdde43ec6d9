#pragma once
// Archives made byte by byte for the tests of the tools, checksums right so the real tools
// extract them: a ZIP of stored members (marked as made on DOS, so a "\" in a name is a DOS
// path's) and an LZH of level-0 stored members.
#include <cstdint>
#include <string>
#include <vector>

namespace stored_archives {

inline void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

inline uint16_t Crc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

struct Stored {
  std::string name;
  std::string data;
};

// A ZIP of stored members, checksums right, so unzip extracts them.
inline std::string Zip(const std::vector<Stored>& members) {
  std::string out, central;
  for (const Stored& m : members) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    std::string common;
    Put16(common, 10);  // version needed
    Put16(common, 0);   // flags
    Put16(common, 0);   // stored
    Put16(common, 0x6000);  // 12:00
    Put16(common, 0x1C6F);  // 1994-03-15
    Put32(common, Crc32(m.data));
    Put32(common, static_cast<uint32_t>(m.data.size()));
    Put32(common, static_cast<uint32_t>(m.data.size()));
    Put16(common, static_cast<uint32_t>(m.name.size()));
    Put16(common, 0);
    out += "PK\x03\x04" + common + m.name + m.data;
    central += "PK\x01\x02";
    Put16(central, 20);
    central += common;
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, offset);
    central += m.name;
  }
  const uint32_t at = static_cast<uint32_t>(out.size());
  out += central + "PK\x05\x06";
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

// An LZH of level-0 stored (-lh0-) members and its end byte, checksums right.
inline std::string Lzh(const std::vector<Stored>& members) {
  std::string out;
  for (const Stored& m : members) {
    std::string body = "-lh0-";
    Put32(body, static_cast<uint32_t>(m.data.size()));
    Put32(body, static_cast<uint32_t>(m.data.size()));
    Put16(body, 0x6000);
    Put16(body, 0x1C6F);
    body += '\x20';
    body += '\x00';
    body += static_cast<char>(m.name.size());
    body += m.name;
    Put16(body, Crc16(m.data));
    uint8_t sum = 0;
    for (unsigned char byte : body) sum = static_cast<uint8_t>(sum + byte);
    out += static_cast<char>(body.size());
    out += static_cast<char>(sum);
    out += body + m.data;
  }
  return out + '\0';
}

}  // namespace stored_archives
