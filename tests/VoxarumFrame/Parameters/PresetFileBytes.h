#pragma once
// Preset files of each kind, built byte by byte around a state text.
#include <cstdint>
#include <fstream>
#include <string>

namespace PresetFileBytes {

inline void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string le32(uint32_t value) {
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

inline std::string chunk(const char* id, const std::string& body) {
    std::string out = std::string(id, 4) + le32(uint32_t(body.size())) + body;
    if (body.size() % 2) out += '\0';
    return out;
}

// An NKS file: version word plus an empty msgpack map in NISI, NICA and PLID, the state in PCHK. Leaving out
// a chunk by its id gives a damaged file.
inline std::string nks(const std::string& state, const char* without = "") {
    const std::string emptyMap = le32(1) + std::string(1, char(0x80));
    std::string chunks;
    for (const char* id : {"NISI", "NICA", "PLID"})
        if (std::string(id) != without) chunks += chunk(id, emptyMap);
    if (std::string("PCHK") != without) chunks += chunk("PCHK", le32(1) + state);
    return "RIFF" + le32(uint32_t(4 + chunks.size())) + "NIKS" + chunks;
}

inline std::string base64(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += table[(v >> s) & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += std::string{table[v >> 18], table[(v >> 12) & 63]} + "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8;
        out += std::string{table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63]} + "=";
    }
    return out;
}

inline std::string aupreset(const std::string& key, const std::string& state) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>name</key>\n\t<string>Lead</string>\n\t<key>" +
           key + "</key>\n\t<data>\n\t" + base64(state) + "\n\t</data>\n</dict>\n</plist>\n";
}

}  // namespace PresetFileBytes
