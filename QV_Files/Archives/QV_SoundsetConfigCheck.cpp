// The verify job's check of "config.json": every finding becomes a problem (error) or a manifest line (note);
// nothing is logged. Unlike loading, it insists on trimmed texts and a strictly formed version.
#include <fmt/format.h>

#include <algorithm>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_SoundsetConfig.h"

namespace QV_FileArchive {

using nlohmann::json;

namespace {

// Walks a fixed list of keys in the parsed JSON and sorts what it finds into the two lists of a
// VerifyResult. checkConfig loads and parses the file, then hands the document to a ConfigChecker,
// whose methods each look one key up through find and report the outcome through error or note. A
// wrong value does not end the run, so one pass can report several problems, while a JSON
// exception does end it.
constexpr const char* kConfigWhiteSpace = " \t\n\v\f\r";

// Holds references to the document and the result, so both must outlive it.
class ConfigChecker {
public:
    ConfigChecker(const json& config, VerifyResult& result) : config_(config), result_(result) {}

    // An empty text equals its trimmed form and passes; a text of blanks alone trims to '' and is
    // reported.
    void string(const std::string& key, bool required) {
        const json* value = find(key, required);
        if (!value) return;
        if (!value->is_string()) return error(fmt::format("config: key '{}' is not of type string.", key));
        const std::string text = value->get<std::string>();
        const std::string trimmed = trim(text);
        if (trimmed != text)
            return error(fmt::format("config: key '{}' has value '{}' which should be trimmed to '{}'.", key, text,
                                     trimmed));
        note(fmt::format("config: key '{}' has value '{}'.", key, text));
    }

    // A single string is accepted in place of an array.
    void stringList(const std::string& key) {
        const json* value = find(key, true);
        if (!value) return;
        if (value->is_string()) return note(fmt::format("config: key '{}' has value '{}'.", key, value->get<std::string>()));
        if (!value->is_array()) return error(fmt::format("config: wrong type of key '{}'.", key));
        std::vector<std::string> elements;
        // get throws a json type error on an element that is no string; that leaves the checker
        // and ends in checkConfig's handler, so the keys after this one are not checked.
        for (const json& element : *value) elements.push_back(element.get<std::string>());
        note(fmt::format("config: key '{}' has values: ['{}'].", key, fmt::join(elements, "', '")));
    }

    void integer(const std::string& key) {
        const json* value = find(key, true);
        if (!value) return;
        // The JSON type decides, not the value: 3 passes, 3.0 is a float and does not.
        if (!value->is_number_integer()) return error(fmt::format("config: key '{}' is not of type integer.", key));
        // dump prints the number as JSON holds it, without picking a C++ integer type that could
        // cut it off.
        note(fmt::format("config: key '{}' has value '{}'.", key, value->dump()));
    }

    void version(const std::string& key) {
        const json* value = find(key, true);
        if (!value) return;
        if (!value->is_string()) return error(fmt::format("config: key '{}' is not of type string.", key));
        const std::string text = value->get<std::string>();
        const std::string formatError =
            fmt::format("config: key '{}' value '{}' has not the correct format of 'x', 'x.x' or 'x.x.x'", key, text);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '.' && (c < '0' || c > '9'))
                return error(fmt::format("config: key '{}' has invalid string value '{}'.", key, text));
            // Catches a leading dot and two in a row, such as '.1' and '1..2'; the i == 0 test
            // must come first to keep text[i - 1] in range.
            if (c == '.' && (i == 0 || text[i - 1] == '.')) return error(formatError);
        }
        if (text.empty() || text.back() == '.' || std::count(text.begin(), text.end(), '.') > 2)
            return error(formatError);
        note(fmt::format("config: key '{}' has value '{}'.", key, text));
    }

private:
    static std::string trim(const std::string& text) {
        const size_t first = text.find_first_not_of(kConfigWhiteSpace);
        if (first == std::string::npos) return std::string();
        // A non-blank character exists here, so the second search succeeds too: ' ab ' gives first
        // 1, last 2 and length 2.
        return text.substr(first, text.find_last_not_of(kConfigWhiteSpace) - first + 1);
    }

    const json* find(const std::string& key, bool required) {
        // On a document that is no object, find returns end(), so a top-level array shows up as
        // missing keys rather than as an exception.
        auto found = config_.find(key);
        if (found != config_.end()) return &*found;
        if (required)
            error(fmt::format("config: missing key '{}'.", key));
        else
            note(fmt::format("config: key '{}' not set.", key));
        return nullptr;
    }

    void error(std::string text) { result_.problems.push_back(std::move(text)); }
    void note(std::string text) { result_.manifest.push_back(std::move(text)); }

    const json& config_;
    VerifyResult& result_;
};

}  // namespace

void checkConfig(Reader& reader, VerifyResult& result) {
    std::optional<QV_FileView::Buffer> file = reader.loadFile("config.json");
    if (!file) {
        result.problems.push_back(fmt::format("config: file '{}' not found", "config.json"));
        return;
    }
    result.manifest.push_back(fmt::format("'{}' found.", "config.json"));
    try {
        // Malformed text throws here, before any key is checked. Findings made before a later
        // exception stay in the result.
        const json config = json::parse(file->data(), file->data() + file->size());
        ConfigChecker check(config, result);
        check.string("type", true);
        check.string("manufacturer", true);
        check.string("main_product", true);
        check.stringList("sub_product");
        check.version("min_product_version");
        check.string("title", true);
        check.string("author", false);
        check.string("copyright", false);
        check.string("description", false);
        check.integer("revision");
    } catch (const json::exception& e) {
        result.problems.push_back(fmt::format("config: file malformed: '{}'", e.what()));
    }
}

}  // namespace QV_FileArchive
