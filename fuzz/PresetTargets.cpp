// Preset containers and the meta block: the readers a preset file from anywhere meets first.
#include <string_view>

#include "Platform/CoreFoundation/PropertyList.h"
#include "Platform/vst3/PresetFile.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/Tags/QV_MetaDataDelegate.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {

// Each target hands one input to a reader and keeps nothing for the next call. Most results are
// dropped, because the read itself is what is exercised. The meta block also goes round: what was
// parsed is formatted and parsed again, so the writer's output meets the reader too, though the
// two results are not compared.
void metaBlock(const uint8_t* data, size_t size) {
    quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QV_Parser::findMetaBlockEnd(text);
    const QV_Presets::MetaData meta = QV_Parser::parseMetaData(text);
    QV_Parser::parseMetaData(QV_Presets::formatMetaBlock(meta, nullptr));
}

void propertyList(const uint8_t* data, size_t size) {
    quietLog();
    const QV_PropertyList::DictionaryData found = QV_PropertyList::readDictionaryData(data, size, "QV_STATE");
    // The other way round is not reported: a list may decode and still give no data.
    if (found.data && !found.decoded) broken("data came out of a property list that did not decode");
    QV_PropertyList::parseDictionary(data, size, "QV_STATE");
}

void vstPreset(const uint8_t* data, size_t size) {
    quietLog();
    const std::optional<QV_VST3PresetFile::ChunkList> list = QV_VST3PresetFile::readChunkList(data, size);
    if (!list) return;
    // The offset is tested first, so the subtraction cannot wrap. In a 100-byte file, offset 90
    // with size 20 fails because 20 > 10.
    for (const QV_VST3PresetFile::ChunkEntry& entry : list->entries)
        if (entry.offset > size || entry.size > size - entry.offset) broken("a chunk entry points outside the file");
    list->find(QV_VST3PresetFile::kComponentState);
}

}  // namespace FuzzTargets
