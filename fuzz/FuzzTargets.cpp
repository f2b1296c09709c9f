/*
 * Holds the table of targets and the helpers that entries and seed makers share. A program finds
 * its target by name and runs the entry, which may put its input into the scratch folder for a
 * reader that wants a path, and which calls broken when a check fails. The two archive functions
 * are a pair: one packs members into a flat byte string, the other unpacks such a string, so a
 * change of layout must be made in both.
 */
#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "VoxarumFrame/Base/QV_STD.h"

namespace FuzzTargets {

const std::vector<Target>& all() {
    static const std::vector<Target> targets = {
        {"soundset_archive", soundSetArchive},
        {"curve_text", curveText},
        {"module_file", moduleFile},
        {"wav", waveFile},
        {"svg", svg},
        {"gui_script", guiScript},
        {"key_value_list", keyValueList},
        {"meta_block", metaBlock},
        {"property_list", propertyList},
        {"vstpreset", vstPreset},
        {"preset_list_loading", presetListLoading},
        {"tfx", tfxPreset},
        {"favourites_file", favouritesFile},
        {"search_text", searchText},
        {"preset_database", presetDatabase},
        {"tag_vocabulary", tagVocabulary},
        {"locale_archive", localeArchive},
        {"png", png},
        {"vst2_chunk", vst2Chunk},
    };
    return targets;
}

const Target* find(std::string_view name) {
    // The result points into the static table, so callers may keep it for the life of the process.
    for (const Target& target : all())
        if (name == target.name) return &target;
    return nullptr;
}

void quietLog() {
    // Initialising this local is what sets the sink, so later calls do nothing more.
    static const bool done = [] {
        QV_STD::setLogSink([](void*, const char*) {}, nullptr);
        return true;
    }();
    (void)done;
}

const std::string& scratchFolder() {
    // Removed with everything in it when the process ends.
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ignored;
            // The overload with an error code does not throw, which a destructor must not do.
            std::filesystem::remove_all(path, ignored);
        }
    };
    // The returned Folder is built directly in the static. A temporary copy would delete the new
    // folder in its destructor.
    static const Folder folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("voxarum-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return Folder{path.string()};
    }();
    return folder.path;
}

void writeFile(const std::string& path, std::string_view bytes) {
    // Mode "wb" empties an existing file, so a short input leaves no tail of a longer one before
    // it.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) broken("cannot write the scratch file " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// std::abort runs no static destructors, so the scratch folder stays behind with the files of the
// failing input.
void broken(const std::string& what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::abort();
}

// The bytes 00 01 61 02 00 68 69 give one file named "a" with the content "hi".
std::vector<Member> archiveMembers(const uint8_t* data, size_t size) {
    std::vector<Member> members;
    size_t at = 0;
    while (at + 2 <= size) {
        Member member;
        member.folder = (data[at] & 1) != 0;
        const size_t nameLength = data[at + 1];
        at += 2;
        // The 2 covers the size bytes after the name, which are read before the next check.
        if (at + nameLength + 2 > size) break;
        member.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        const size_t contentLength = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (at + contentLength > size) break;
        member.content.assign(reinterpret_cast<const char*>(data + at), contentLength);
        at += contentLength;
        members.push_back(std::move(member));
    }
    return members;
}

// Names are cut at 255 bytes and contents at 65535, the most their length fields can hold. The
// length written is the one after the cut, so the decoder stays in step with the next member.
std::string encodeArchiveMembers(const std::vector<Member>& members) {
    std::string out;
    for (const Member& member : members) {
        out += char(member.folder ? 1 : 0);
        const size_t nameLength = std::min<size_t>(member.name.size(), 0xFF);
        out += char(nameLength);
        out += member.name.substr(0, nameLength);
        const size_t length = std::min<size_t>(member.content.size(), 0xFFFF);
        // Low byte first: 600 becomes 58 02 in hex.
        out += char(length & 0xFF);
        out += char(length >> 8);
        out += member.content.substr(0, length);
    }
    return out;
}

}  // namespace FuzzTargets
