#pragma once
// The readers that take outside input, each behind one entry that feeds it a byte string the way the product
// would meet it. The libFuzzer programs (make fuzz) and the corpus replay of the tests run the same entries.
// An entry returns normally for any input; a fault is a sanitizer report or a broken promise it checks itself
// (it then aborts with a line on standard error).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzTargets {

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the folder of its finds under tests/fixtures/fuzz-found
    Entry run;
};

// Every target, by name.
const std::vector<Target>& all();
// Null for an unknown name.
const Target* find(std::string_view name);

// Once per process: the log goes nowhere (a fuzz run would spend its time writing it).
void quietLog();
// A folder of this process for the files an entry has to hand its reader; emptied by the caller as needed.
const std::string& scratchFolder();
void writeFile(const std::string& path, std::string_view bytes);
// Ends the process with the line: a promise the reader makes did not hold.
[[noreturn]] void broken(const std::string& what);

// The sound-set archive members of an input: repeated {flags (bit 0: folder), name length, name, size as two
// little-endian bytes, content}; a cut last member is dropped.
struct Member {
    bool folder = false;
    std::string name;
    std::string content;
};
std::vector<Member> archiveMembers(const uint8_t* data, size_t size);
std::string encodeArchiveMembers(const std::vector<Member>& members);

// Target name -> file name -> bytes: the seeds, files the product's own writers give, made anew each time.
using Seeds = std::map<std::string, std::map<std::string, std::string>>;
Seeds productSeeds();

void soundSetArchive(const uint8_t* data, size_t size);
void curveText(const uint8_t* data, size_t size);
void moduleFile(const uint8_t* data, size_t size);
void waveFile(const uint8_t* data, size_t size);
void svg(const uint8_t* data, size_t size);
void guiScript(const uint8_t* data, size_t size);
void keyValueList(const uint8_t* data, size_t size);
void metaBlock(const uint8_t* data, size_t size);
void propertyList(const uint8_t* data, size_t size);
void vstPreset(const uint8_t* data, size_t size);
// The first byte picks the preset kind (the format table's order), the rest is the file.
void presetListLoading(const uint8_t* data, size_t size);
void tfxPreset(const uint8_t* data, size_t size);
void favouritesFile(const uint8_t* data, size_t size);
void searchText(const uint8_t* data, size_t size);
void presetDatabase(const uint8_t* data, size_t size);
void tagVocabulary(const uint8_t* data, size_t size);
// The members as for the sound-set archive.
void localeArchive(const uint8_t* data, size_t size);
void png(const uint8_t* data, size_t size);
// The first byte: a bank chunk when odd, a program chunk when even; the rest is the chunk.
void vst2Chunk(const uint8_t* data, size_t size);

// The seeds of the targets above, from the product's writers.
void addLibraryAndResourceSeeds(Seeds& seeds);
// The state the plug-in instance of vst2Chunk gives as a host would store it.
std::string pluginChunk(bool bank);

}  // namespace FuzzTargets
