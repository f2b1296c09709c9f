// Loading "config.json" into a reader's user data. Missing and mistyped keys are only logged; a JSON type error
// inside a value ends the reading as malformed, keeping what was stored before it.
#include "QV_Files/Archives/QV_SoundsetConfig.h"

#include <regex>
#include <stdexcept>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"

namespace QV_FileArchive {

using nlohmann::json;

namespace {

// Each reader stores the value under its key; the problems go to the log.
class ConfigKeyReader {
public:
    // Keeps references, so the reader and the parsed config must outlive this object.
    ConfigKeyReader(Reader& reader, const json& config) : reader_(reader), config_(config) {
        archivePath_ = reader.getPath().string();
    }

    // A mistyped value is logged and not stored, so the reader's user data stays as it was for
    // that key.
    void string(const std::string& key, bool optional = false) {
        const json* value = find(key, optional);
        if (!value) return;
        if (!value->is_string()) {
            QV_FormattedLog::print("Error: config file of {} key '{}' is not of type string.", archivePath_, key);
            return;
        }
        reader_.setUserData(key, value->get<std::string>());
    }

    void stringList(const std::string& key) {
        const json* value = find(key);
        if (!value) return;
        if (value->is_string()) {
            // One string is stored as a list of one, because makeInstallPlan fetches "sub_product"
            // as a vector of strings.
            reader_.setUserData(key, std::vector<std::string>{value->get<std::string>()});
        } else if (value->is_array()) {
            std::vector<std::string> list;
            // An element that is not a string raises the library's type error before the list is
            // stored, and loadConfig ends with false.
            for (const json& element : *value) list.push_back(element.get<std::string>());
            reader_.setUserData(key, std::move(list));
        } else {
            QV_FormattedLog::print("Warning: wrong type of key '{}' in config file of archive {}.", key, archivePath_);
        }
    }

    void integer(const std::string& key) {
        const json* value = find(key);
        if (!value) return;
        // A number written as 3.0 is a floating-point value to the library and is refused.
        if (!value->is_number_integer()) {
            QV_FormattedLog::print("Error: config file of {} key '{}' is not of type integer.", archivePath_, key);
            return;
        }
        reader_.setUserData(key, value->get<int32_t>());
    }

    // Packs up to three numbers into one uint32_t: the first from bit 16 up, the second in bits 8
    // to 15, the third in bits 0 to 7. "1.8.6" gives 65536 + 2048 + 6 = 67590, and missing pieces
    // count as 0.
    void version(const std::string& key) {
        const json* value = find(key);
        if (!value) return;
        if (!value->is_string()) {
            QV_FormattedLog::print("Error: key '{}' of config file '{}' is not of type string.", key, archivePath_);
            return;
        }
        const std::string text = value->get<std::string>();
        static const std::regex dot("[.]");
        const std::vector<std::string> pieces = QV_splitRegex(text, dot);
        // More than three pieces leave the key unset without a log line.
        if (pieces.empty() || pieces.size() > 3) return;
        uint32_t numbers[3] = {0, 0, 0};
        try {
            // std::stoi throws when a piece does not start with a number or is out of range; it is
            // caught here, so the keys that follow are still read.
            for (size_t i = 0; i < pieces.size(); ++i) numbers[i] = uint32_t(std::stoi(pieces[i]));
        } catch (const std::exception& e) {
            QV_FormattedLog::print("Error: config file of {} key '{}' value '{}' creates exception: '{}'.",
                                   archivePath_, key, text, e.what());
            return;
        }
        // The masks keep a large piece out of its neighbour: a second number of 300 gives 76800,
        // cut to 11264, which is 44 in its byte.
        reader_.setUserData(key, (numbers[0] << 16) | ((numbers[1] * 256) & 0xFFFFu) | (numbers[2] & 0xFFu));
    }

private:
    // An optional key is normally absent; only a missing required key is worth a line.
    const json* find(const std::string& key, bool optional = false) const {
        auto found = config_.find(key);
        if (found == config_.end()) {
            if (!optional)
                QV_FormattedLog::print("Warning: {} missed key '{}' in config file.", archivePath_, key);
            return nullptr;
        }
        return &*found;
    }

    Reader& reader_;
    const json& config_;
    std::string archivePath_;
};

// The order matters after a type error: if the "sub_product" list holds a number, the manufacturer
// and main product are already stored and the keys after it are not.
void readSoundsetKeys(ConfigKeyReader& keys) {
    keys.string("manufacturer");
    keys.string("main_product");
    keys.stringList("sub_product");
    keys.version("min_product_version");
    keys.string("title");
    for (const char* key : {"author", "copyright", "description"}) keys.string(key, true);
    keys.integer("revision");
    keys.string("factory_content", true);
    keys.string("install_nks_content", true);
}

}  // namespace

// A value of the wrong type gives nothing, as a missing key does, so loadConfig treats a "type" of
// 5 like an absent one.
std::optional<std::string> getConfigString(const json& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Returns false without a "config.json", for malformed JSON and for an unknown type; a false
// result does not mean that the reader's user data is unchanged.
bool loadConfig(Reader& reader) {
    std::optional<QV_FileView::Buffer> file = reader.loadFile("config.json");
    if (!file) return false;
    try {
        const json config = json::parse(file->data(), file->data() + file->size());
        ConfigKeyReader keys(reader, config);
        const std::optional<std::string> type = getConfigString(config, "type");
        if (!type) {
            QV_FormattedLog::print("Error: config file of '{}' hasn't required key '{}'.", reader.getPath().string(),
                                   "type");
            // A missing type is logged, but the keys are still read as those of a sound set and
            // the result is true.
            readSoundsetKeys(keys);
        } else if (*type == "krl-soundset") {
            readSoundsetKeys(keys);
        } else if (*type == "krl-locale") {
            keys.string("language");
            keys.integer("revision");
        } else {
            return false;
        }
        return true;
    } catch (const json::exception& e) {
        QV_FormattedLog::print("Error: config file malformed - {}", e.what());
        return false;
    }
}

}  // namespace QV_FileArchive
