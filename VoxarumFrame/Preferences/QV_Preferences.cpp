/*
 * Reads and writes a product's preference file. Loading takes the process-wide lock, raises the
 * loading flag, reads the whole file into memory and passes it on line by line:
 * setPreferencesFromText picks out the statements, readProperty splits the value text, and the
 * storage receives group, key and value. Writing takes the same lock and builds a replacement file
 * that takes effect on commit. isAttributeText and splitsBackAsWritten tell beforehand whether a
 * text will survive that round trip.
 */
#include "VoxarumFrame/Preferences/QV_Preferences.h"

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "Platform/Darwin/RegularFile.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"
#include "VoxarumFrame/Text/QV_ScriptLine.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace fs = boost::filesystem;

namespace QV_Preferences {
namespace {

constexpr int kMakersFolderKind = 8;
// Leaves 254 characters for a joined "group:key:value" and one for the closing zero.
constexpr int kPropertyBufferSize = 255;
constexpr size_t kLineBufferSize = 512;

// A static inside the function is built on first use, so the lock also exists for a caller that
// runs during static initialisation. It is not recursive: a thread that holds it must not load or
// write again.
std::mutex& preferencesLock() {
    static std::mutex lock;
    return lock;
}

std::atomic<bool> loading{false};

std::function<void(const std::string&)>& openedObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// Clears the flag on every way out of the load, an exception included; a flag left set would keep
// the editor store from writing.
class LoadingScope {
public:
    LoadingScope() { loading.store(true, std::memory_order_release); }
    ~LoadingScope() { loading.store(false, std::memory_order_release); }
};

// The description's 32-byte fields need not end inside the field.
std::string fieldText(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

std::optional<fs::path> makersFolder(const QV_ProcessDescription& description) {
    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, kMakersFolderKind, 0, &description, 0);
    return folder;
}

// Replaces the separating colons by zeros; returns how many there were and where the key and value start.
int splitProperty(char* text, char** key, char** value) {
    // "a:b:c" gives 2 with key "b" and value "c"; "a:b:c:d" gives 3. With fewer than two
    // separators, value (and with none, key) is not set, so callers must test the count first.
    // Starting at the second character keeps p[-1] inside the text, and the empty text returns
    // early because its second character would lie beyond the zero.
    int separators = 0;
    if (!text[0]) return 0;
    for (char* p = text + 1; *p; ++p) {
        if (*p != ':' || p[-1] == '\\') continue;
        *p = 0;
        if (separators == 0) *key = p + 1;
        if (separators == 1) *value = p + 1;
        ++separators;
    }
    return separators;
}

}  // namespace

// The target must hold kFileNameSize bytes. Two full 32-character fields give 4 + 32 + 1 + 32 + 16
// = 85 characters in the current format, far below 512.
void formatFileName(char* target, const char* format, const QV_ProcessDescription& description) {
    std::string manufacturer = fieldText(description.manufacturer);
    std::string sub = fieldText(description.sub);
    QV_STD::snprintf(target, kFileNameSize, format, manufacturer.c_str(), sub.c_str());
}

void setOpenedObserverForTesting(std::function<void(const std::string& path)> observer) {
    openedObserver() = std::move(observer);
}

bool isLoading() { return loading.load(std::memory_order_acquire); }

void loadPreferences(const QV_ProcessDescription& description, QV_IPreferencesStorage& storage) {
    std::lock_guard<std::mutex> lock(preferencesLock());
    // Declared after the lock, so the flag falls before the lock is released, and two loads cannot
    // clear each other's flag.
    LoadingScope scope;
    char fileName[kFileNameSize];
    formatFileName(fileName, kCurrentFileFormat, description);
    // What writes of the file that were killed left beside it goes when a start reads it.
    if (std::optional<fs::path> folder = makersFolder(description))
        QV_WriterLeftovers::removeTemporariesOf(*folder / fileName);
    // Any failure leads to the older file, an empty or oversized current file included. If that
    // one fails too, the storage simply keeps what it had.
    if (!readPreferenceFile(fileName, description, storage)) {
        formatFileName(fileName, kOlderFileFormat, description);
        readPreferenceFile(fileName, description, storage);
    }
}

// Takes no lock itself; loadPreferences calls it with the lock held. Nothing reaches the storage
// before the file has been read whole, so after false the caller can try another file without
// mixing the two.
bool readPreferenceFile(const char* fileName, const QV_ProcessDescription& description,
                        QV_IPreferencesStorage& storage) {
    std::optional<fs::path> folder = makersFolder(description);
    if (!folder) return false;
    const fs::path path = *folder / fileName;

    // Whatever stands at the path, the start goes on: a named pipe there would hold a plain open for good.
    Platform::Darwin::RegularFile opened(path.string());
    if (!opened.isOpen()) {
        // A file that is just missing returns false without a log line. symlink_status looks at
        // the link itself, so a link whose target is gone still counts as present and is logged.
        boost::system::error_code ignored;
        if (opened.isNotRegular())
            QV_FormattedLog::print("ERROR: Can't open preferences file '{}': {}", path.string(), opened.errorText());
        else if (fs::exists(fs::symlink_status(path, ignored)))
            QV_FormattedLog::print("ERROR: Can't open preferences file '{}'", path.string());
        return false;
    }
    if (openedObserver()) openedObserver()(path.string());
    // The size of the file opened, not of the name: another instance may have renamed a new file over it since,
    // and the open file stays whole as it is.
    const uintmax_t size = opened.size();
    std::FILE* file = opened.releaseAsStream();
    if (!file || size == 0) {
        const std::error_code sizeError(file ? 0 : opened.error(), std::generic_category());
        QV_FormattedLog::print("Can't determine size of file '{}': {}", path.string(), sizeError.message());
        if (file) std::fclose(file);
        return false;
    }
    // Checked before the allocation: 1048576 bytes are still accepted, one more is refused.
    if (size > kMaxFileSize) {
        QV_FormattedLog::print("ERROR: preferences file '{}' is too large ({} bytes)", path.string(), size);
        std::fclose(file);
        return false;
    }

    char* text = static_cast<char*>(QV_ALLOCATE(size + 1));
    if (!text) {
        std::fclose(file);
        return false;
    }
    // The extra byte stays zero after the read and ends the text for the scanner.
    std::memset(text, 0, size + 1);
    const size_t read = std::fread(text, 1, size, file);
    std::fclose(file);
    // A short read is refused as a whole, since parsing it could store a value cut off in the
    // middle.
    if (read != size) {
        QV_FormattedLog::print("ERROR: Can't read all bytes from file '{}', read {} expected {} bytes.", path.string(),
                               read, size);
        QV_FREE(text);
        return false;
    }

    QV_TextScanner scanner(text, false);
    char line[kMaxLineLength + 1];
    for (int length; (length = scanner.nextLine(line, kMaxLineLength)) > 0;)
        setPreferencesFromText(line, length, storage);
    QV_FREE(text);
    return true;
}

void setPreferencesFromText(const char* line, int length, QV_IPreferencesStorage& storage) {
    QV_ScriptLine script;
    int position = 0;
    // A line may hold several statements. tokenize alone moves position on, also for the
    // statements skipped below, and clear() keeps attributes of one statement out of the next.
    while (position < length) {
        script.clear();
        QV_ScriptLine::tokenize(&position, line, length, &script);
        if (std::strcmp(script.tokens[0], "V_PROPERTY") != 0) {
            QV_STD::printMessage("setPreferencesFromText error: expecting \"V_PROPERTY\" got \"%s\"", script.tokens[0]);
            continue;
        }
        int found = 0;
        QV_ScriptLine::getAttribute(&script, kQV_ScriptAttr_PropertyId, &found);
        const int typeId = script.intValues[0];
        const char* value = QV_ScriptLine::getAttribute(&script, kQV_ScriptAttr_PropertyValue, &found);
        const char* name = QV_ScriptLine::getAttribute(&script, kQV_ScriptAttr_PropertyName, &found);
        if (!value || !name) continue;
        if (std::strcmp(name, "Preference") == 0) readProperty(typeId, value, storage);
        else if (std::strcmp(name, "Author") == 0) storage.setAuthor(value);
    }
}

bool readProperty(int typeId, const char* valueText, QV_IPreferencesStorage& storage) {
    char copy[kPropertyBufferSize];
    // Works on a copy because splitProperty writes zeros into it, while the message below needs
    // the text uncut. strncpy adds no zero when the source fills the space, hence the next line.
    std::strncpy(copy, valueText, kPropertyBufferSize - 1);
    copy[kPropertyBufferSize - 1] = 0;
    char* key = nullptr;
    char* value = nullptr;
    if (splitProperty(copy, &key, &value) != 2) {
        QV_STD::printMessage("Detected strange number of strings for prefs property '%s'", valueText);
        return false;
    }
    // The first colon is now a zero, so copy reads as the group alone.
    const int kind = std::strcmp(copy, "AudioPrefs") == 0 ? 3 : 0;
    // write is false because the loader holds the lock: a storage that rewrote the file from here
    // would wait for its own thread.
    storage.setPreference(copy, key, value, typeId, kind, false);
    return true;
}

bool writePreferenceFile(const char* fileName, const QV_PreferenceEntry* first,
                         const QV_ProcessDescription& description, const char* author) {
    std::lock_guard<std::mutex> lock(preferencesLock());
    std::optional<fs::path> folder = makersFolder(description);
    if (!folder) {
        QV_STD::printMessage("Can't store UI Preferences");
        return false;
    }
    // Runs under the lock and before the new QV_ReplacingFile exists, so this write's own
    // temporary cannot be among those removed.
    QV_WriterLeftovers::removeTemporariesOf(*folder / fileName);
    QV_ReplacingFile file(*folder / fileName);
    if (!file.isOpen()) {
        QV_STD::printMessage("Can't store UI Preferences");
        return false;
    }
    if (!author) author = "";
    if (!isAttributeText(author)) {
        // A quote in the author would end the attribute early and could add attributes of its own.
        QV_STD::printMessage("Can't store author '%s' in UI Preferences", author);
        author = "";
    }
    char line[kLineBufferSize];
    int length = QV_STD::snprintf(line, sizeof line, "V_PROPERTY name='Author' id='0' value='%s'\n", author);
    file.write(line, size_t(length));
    // An empty list is no failure: the file is then written with the author line alone.
    if (!first) QV_STD::printMessage("myPrefRec == NULL");
    for (const QV_PreferenceEntry* entry = first; entry; entry = entry->next) {
        // With three texts of 31 characters and an 11-character id the line has 150 characters,
        // which fits this buffer and the reader's limit of 255.
        length = QV_STD::snprintf(line, sizeof line, "V_PROPERTY name='Preference' id='%d' value='%s:%s:%s'\n",
                                  entry->typeId, entry->group, entry->key, entry->value);
        file.write(line, size_t(length));
    }
    // Single writes are not tested; success is decided here, and error() supplies the reason for
    // the log.
    if (file.commit()) return true;
    QV_FormattedLog::print("Can't store UI Preferences: {}", file.error());
    return false;
}

bool isAttributeText(const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '\'':
            case '\t':
            case '=':
            case '\n':
            case '\r': return false;
            case '/':
                // Reading p[1] stays inside the text, as at the last character it is the closing
                // zero. "a/b" passes, "a//b" does not.
                if (p[1] == '/' || p[1] == '*') return false;
                break;
            default: break;
        }
    }
    return true;
}

// Joins the texts as the writer does and splits them with the reader's own splitProperty, so both
// sides follow one rule. Key "b:c" fails with three separators, key "b\" fails because its
// backslash hides the next colon, and an empty group fails because a leading colon does not split.
// An empty key passes.
bool splitsBackAsWritten(const char* group, const char* key, const char* value) {
    std::string joined = std::string(group) + ":" + key + ":" + value;
    // 254 characters is the longest text that readProperty keeps uncut.
    if (joined.size() >= kPropertyBufferSize) return false;
    if (!isAttributeText(joined.c_str())) return false;
    char copy[kPropertyBufferSize];
    std::memcpy(copy, joined.c_str(), joined.size() + 1);
    char* splitKey = nullptr;
    char* splitValue = nullptr;
    // The count comes first: splitKey and splitValue are null unless both separators were found.
    return splitProperty(copy, &splitKey, &splitValue) == 2 && std::strcmp(copy, group) == 0 &&
           std::strcmp(splitKey, key) == 0 && std::strcmp(splitValue, value) == 0;
}

}  // namespace QV_Preferences
