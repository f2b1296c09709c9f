#pragma once
// The least of the NKS preset format the engine needs: a RIFF file whose chunks NISI (sound info), NICA
// (controller assignments) and PLID (plug-in id) each hold a 4-byte version and a msgpack map, and whose
// chunk PCHK holds a 4-byte version and the plug-in's state bytes.
//
// Files are untrusted: the file is read once into memory (size-capped), the RIFF container is walked with
// bounded work, msgpack is unpacked with limits on container sizes and depth, and every failure is an exception
// whose text names what is missing or broken. What the writer writes, the reader reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <msgpack.hpp>

// A msgpack chunk: its version and its decoded map.
class MsgPackChunk {
public:
    struct KeyDefinition {
        const char* name;
    };

    // Reads version and msgpack map from the chunk body; throws std::runtime_error naming the chunk.
    void read(const char* chunkName, const uint8_t* body, size_t size);
    // The chunk body as the writer stores it: version, then the map read with the set numbers put in (a set
    // number replaces the value of its key, or is added after the keys read, in key order).
    std::vector<uint8_t> pack() const;
    // Sets a number under the key (before or after reading; a read replaces the map but keeps set numbers).
    void setNumberValue(const KeyDefinition& key, int64_t value) { numbers[key.name] = value; }
    // Sets a text or a list of texts under the key, put in like a set number.
    void setTextValue(const std::string& key, std::string value) { texts[key] = std::move(value); }
    void setTextListValue(const std::string& key, std::vector<std::string> value) { textLists[key] = std::move(value); }
    // A list of text lists, as NKS writes its type paths.
    void setTextTableValue(const std::string& key, std::vector<std::vector<std::string>> value) {
        textTables[key] = std::move(value);
    }
    // The number under the key: a set number first, then one read from the file; `fallback` when neither.
    int64_t getNumberValue(const KeyDefinition& key, int64_t fallback) const;
    uint32_t getVersion() const { return version; }
    bool isRead() const { return handle.get().type != msgpack::type::NIL; }

private:
    uint32_t version = 1;  // what a chunk carries unless a file says otherwise
    msgpack::object_handle handle;
    std::map<std::string, int64_t> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::string>> textLists;
    std::map<std::string, std::vector<std::vector<std::string>>> textTables;

    // Packs the value set under the key; false when none is set.
    bool packSetValue(msgpack::packer<msgpack::sbuffer>& packer, const std::string& key) const;
};

struct SoundInfoChunk : MsgPackChunk {};
class QV_ControllerLayoutPage;

// The controller assignments (NICA): pages of eight controller slots, each slot empty or naming a parameter by
// its published number, the first slot of a section carrying the section's name.
struct ControllerAssignmentChunk : MsgPackChunk {
    struct Slot {
        bool used = false;
        int32_t id = 0;
        std::string name;
        std::string section;
    };
    std::vector<std::vector<Slot>> pages;

    void createFromLayout(const std::vector<QV_ControllerLayoutPage>& layout);
    // Writes the pages as a MessagePack map {"ni8": [[slot, ...], ...]}; throws std::runtime_error for a page
    // of more than eight slots.
    void write(std::ostream& stream) const;
};
struct PluginInfoChunk : MsgPackChunk {
    static constexpr KeyDefinition kPluginId{"VST.magic"};
};

// An NKS data set; its preset chunk holds the plug-in state without the chunk's version word.
struct NKS_Data {
    SoundInfoChunk soundInfo;
    ControllerAssignmentChunk controllerAssignments;
    PluginInfoChunk pluginInfo;
    std::vector<uint8_t> preset;
};

class NKS_File {
public:
    // A preset file is far smaller; a larger file is refused before it is read.
    static constexpr size_t kMaxFileSize = 64u << 20;

    explicit NKS_File(NKS_Data& data) : data(data) {}
    // Reads the four chunks of the NKS file at the path into the data set; throws std::runtime_error on a file
    // that cannot be read, is no well-formed RIFF container ("NKS file is no readable RIFF file: ...") or
    // lacks one of the chunks ("NKS file has no NISI chunk").
    void read(const std::string& path);
    // The same over the bytes of a whole file.
    void read(const uint8_t* bytes, size_t size);
    // The file's bytes: a RIFF form "NIKS" with the chunks NISI, NICA, PLID and PCHK (version 1, then the state).
    std::vector<uint8_t> toBytes() const;
    // Writes toBytes() to the path; throws std::runtime_error when the file cannot be written.
    void write(const std::string& path) const;

private:
    NKS_Data& data;
};
