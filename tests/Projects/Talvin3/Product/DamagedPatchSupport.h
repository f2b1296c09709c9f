#pragma once
// Damaged states built from the built-in default patch: its lines, its binary block expanded, and the text
// put back together around a changed block (with a fresh packed section and checksum).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"

struct PackedPatch {
    std::string lines;  // everything up to and including the "$$$$" marker
    std::vector<uint8_t> block;

    static PackedPatch of(const std::string& text) {
        PackedPatch patch;
        const size_t marker = text.find("$$$$");
        const size_t sizeEnd = text.find('\n', marker);
        patch.lines = text.substr(0, marker + 4);
        patch.block.resize(std::stoul(text.substr(marker + 4, sizeEnd - marker - 4)));
        EXPECT_TRUE(expandBinaryText(patch.block.data(), text.c_str() + sizeEnd + 1, int(patch.block.size())));
        return patch;
    }
    std::string text() const {
        std::string packed(size_t(compressedTextBound(int(block.size()))), '\0');
        packed.resize(size_t(compressBinaryText(packed.data(), block.data(), int(block.size()))));
        return lines + std::to_string(block.size()) + "\n" + packed + "\n";
    }

    // Where chunk k begins in the block.
    size_t chunkOffset(int k) const {
        size_t offset = 0;
        for (int i = 0; i < k; ++i) offset += sizeof(QV_BinaryChunkHeader) + size_t(header(offset).length);
        return offset;
    }
    QV_BinaryChunkHeader header(size_t offset) const {
        QV_BinaryChunkHeader h;
        std::memcpy(&h, block.data() + offset, sizeof h);
        return h;
    }
};

inline std::string defaultPatchText() {
    return std::string(Pindra3_DefaultPatch::text(), size_t(Pindra3_DefaultPatch::length()));
}

// The chunk number on the line "name=" of the module section, -1 when there is none.
inline int chunkNumberOf(const std::string& text, const std::string& section, const std::string& name) {
    const size_t begin = text.find("\n#cm=" + section + "\n");
    if (begin == std::string::npos) return -1;
    const size_t end = text.find("\n#cm=", begin + 1);
    const size_t line = text.find("\n" + name + "=", begin);
    if (line == std::string::npos || line > end) return -1;
    return std::stoi(text.substr(line + name.size() + 2));
}

// Every way the tests damage the default patch, each with what was done.
inline std::vector<std::pair<std::string, std::string>> damagedDefaultPatches() {
    const std::string text = defaultPatchText() + std::string(1, '\0');
    std::vector<std::pair<std::string, std::string>> cases;
    // Cut anywhere from inside the source tables to the last checksum digit. A text cut before its first
    // binary-data line is itself a valid patch that leaves values out, and loads.
    const size_t sources = text.find("#ms=ModWhl");
    const size_t checksumEnd = text.find_last_of("0123456789");
    for (size_t cut : {sources, sources + 5, text.find("#mv=Gate") + 2})
        cases.push_back({"cut at " + std::to_string(cut), text.substr(0, cut)});
    for (size_t cut = text.find("PFold=0") + 8; cut <= checksumEnd; cut += 997)
        cases.push_back({"cut at " + std::to_string(cut), text.substr(0, cut)});
    for (size_t cut = checksumEnd - 40; cut <= checksumEnd; ++cut)
        cases.push_back({"cut at " + std::to_string(cut), text.substr(0, cut)});
    // Flipped bits in the packed section (line feeds that still read as blanks change nothing), in its
    // header, in a declared count and in a chunk number.
    const size_t marker = text.find("$$$$");
    for (size_t at = marker; at <= checksumEnd; at += 97) {
        if (text[at] == '\n') continue;
        std::string flipped = text;
        flipped[at] = char(flipped[at] ^ (1 << (at % 7)));
        cases.push_back({"bit flipped at " + std::to_string(at), flipped});
    }
    for (const std::string& piece : {std::string("#nm=18"), std::string("Curve1=18")}) {
        std::string flipped = text;
        flipped[text.find(piece) + piece.size() - 2] ^= 0x08;  // '1' becomes '9'
        cases.push_back({"bit flipped in " + piece, flipped});
    }
    return cases;
}
