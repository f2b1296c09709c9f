#include "QV_Files/Formats/QV_ModuleTypeNames.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

bool isTypeNameDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes above ASCII are never white space in the locale-independent reading used for names.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Returns true when a "/" was found and everything from it on was removed.
bool cutSlash(std::string& s) {
    size_t slash = s.find('/');
    if (slash == std::string::npos) return false;
    s.erase(slash);
    return true;
}

// "Osc1FX" -> "OscFX": the oscillator number sits in the fourth place.
bool dropOscillatorNumber(std::string& s) {
    if (!startsWith(s, "Osc")) return false;
    if (s.size() >= 5 && isTypeNameDigit(s[3])) s.erase(3, 1);
    return true;
}

struct Registry {
    std::mutex lock;
    std::map<std::string, std::string> types;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::string QV_moduleTypeNameFromName(const char* text, size_t length) {
    std::string s(text, length);
    if (!cutSlash(s)) {
        size_t end = s.size();
        while (end > 0 && isTypeNameDigit(s[end - 1])) --end;
        if (end < s.size() && end > 0) {
            while (end > 0 && isBlank(s[end - 1])) --end;
            s.erase(end);
        }
    }
    if (s == "Amp Envelope" || s == "Mod Envelope") s = "Envelope";
    dropOscillatorNumber(s);
    return s;
}

std::string QV_moduleTypeFromName(const char* text, size_t length, std::optional<int> suffixLength) {
    std::string s(text, length);
    if (!cutSlash(s)) {
        if (suffixLength) {
            // A longer suffix than the name (a record with odd names) empties it rather than failing.
            size_t n = size_t(std::max(*suffixLength, 0));
            s.erase(s.size() - std::min(n, s.size()));
        } else {
            size_t end = s.size();
            while (end > 0 && (isTypeNameDigit(s[end - 1]) || isBlank(s[end - 1]))) --end;
            if (end > 0) s.erase(end);
        }
    }
    if (s == "AmpEnv" || s == "ModEnv") return "Env";
    if (dropOscillatorNumber(s)) return s;
    if (startsWith(s, "O") && s.find("Geo") != std::string::npos && s.size() > 1 && isTypeNameDigit(s[1]))
        s.erase(1, 1);
    return s;
}

std::string QV_moduleTypeFromRecord(const QV_ModuleNames& record) {
    const std::string& name = record.longName;
    size_t digits = 0;
    while (digits < name.size() && isTypeNameDigit(name[name.size() - 1 - digits])) ++digits;
    std::optional<int> suffix;
    if (!name.empty() && digits < name.size()) suffix = int(digits);
    return QV_moduleTypeFromName(record.shortName, suffix);
}

std::string QV_cutAtFirstSlash(const std::string& text) { return text.substr(0, text.find('/')); }

void QV_registerModuleType(const std::string& moduleType, const std::string& moduleTypeName) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.types.emplace(moduleTypeName, moduleType);
}

std::optional<std::string> QV_findModuleType(const std::string& moduleTypeName) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.types.find(moduleTypeName);
    if (found == r.types.end()) return std::nullopt;
    return found->second;
}

bool isNotAppleDoubleFile(const boost::filesystem::path& path) {
    return path.filename().string().rfind("._", 0) != 0;
}

bool isNativePresetPath(const boost::filesystem::path& path) {
    return path.extension() == boost::filesystem::path(".kfp") && isNotAppleDoubleFile(path);
}

namespace QV_Presets {

std::optional<std::string> findModuleShortName(const std::string& moduleFolderName) {
    return QV_findModuleType(moduleFolderName);
}

}  // namespace QV_Presets
