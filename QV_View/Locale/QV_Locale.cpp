/*
 * Answers text look-ups from a string table that is filled from the current locale's archive. The
 * handle only forwards to its Impl, so create has to run before the other member calls that reach
 * it. Choosing a locale stores its index, opens the archive through getReader and refills the
 * table through readStrings, which lays the platform's strings over the common ones. In
 * development mode a look-up also goes through getReader, which may first rebuild the archives
 * from their sources.
 */
#include "QV_View/Locale/QV_Locale.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>
#include <string>
#include <memory>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_MacUtils.h"

namespace fs = boost::filesystem;
using json = nlohmann::json;

namespace QV_Locale_Private {
const char* const kPlatformStrings = "strings_linux.json";
}

using QV_Locale_Private::textOf;

namespace {

// Keys the deferred installation alert, so that of several failing selections before a tick one alert shows.
const char kInstallationAlertTag = 0;

// Throws on a syntax error, and comments count as one, so callers need a try block around it.
json parseStrict(const QV_FileView::Buffer& view) {
    const std::string text = textOf(view);
    return json::parse(text, nullptr, true, false);
}

}  // namespace

// --- handle ---

QV_Locale::QV_Locale() = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
QV_Locale::~QV_Locale() = default;

// The host is kept as a plain pointer and used by later calls, so it must outlive the
// implementation.
void QV_Locale::create(QV_GuiObjectHost* host) { impl_ = std::make_unique<Impl>(host); }
void QV_Locale::destroy() { impl_.reset(); }
void QV_Locale::set(const std::string& name) { impl_->set(name); }
std::unique_ptr<QV_FileArchive::Reader> QV_Locale::getReader() { return impl_->getReader(); }
std::string QV_Locale::translate(const std::string& key) { return impl_->translate(key); }

std::string QV_Locale::translateIfNeeded(const TextRecord& record, QV_Locale* locale) {
    if (locale != nullptr && record.second) return locale->translate(record.first);
    return record.first;
}

// --- implementation ---

QV_Locale::Impl::Impl(QV_GuiObjectHost* owner) : host(owner) {
    // Set before the scan below, which calls it for each archive it builds.
    makeWriter = [] { return QV_FileArchive::createWriter(QV_FileArchive::Type::Locale); };
    currentLocale.exchange(chooseSystemLocale(QV_MacUtils::languageCode(), locales));
    std::vector<std::string> errors;
    scanLocaleSources(host, errors);
    if (!errors.empty()) QV_FormattedLog::print("{}", joinLocaleErrors(errors));
}

int32_t QV_Locale::Impl::chooseSystemLocale(std::string code, const std::vector<std::string>& locales) {
    // "en_US" becomes "en" and is then looked up; a code of any length other than 2 or 5 skips the
    // search and leaves index 0.
    if (code.size() == 5) code.resize(2);
    int32_t chosen = 0;
    if (code.size() == 2) {
        for (size_t i = 0; i < locales.size(); ++i)
            if (locales[i] == code) {
                chosen = int32_t(i);
                break;
            }
    }
    QV_FormattedLog::print("QV_Locale: System Locale '{}' selected Locale '{}'", code, locales[size_t(chosen)]);
    return chosen;
}

const std::string& QV_Locale::Impl::currentName() const {
    const int32_t index = currentLocale.load();
    // Out-of-range values fall back to the first name: the initial -1 gives locales[0].
    return locales[index >= 0 && size_t(index) < locales.size() ? size_t(index) : 0];
}

void QV_Locale::Impl::set(const std::string& name) {
    int32_t index = 0;
    for (size_t i = 0; i < locales.size(); ++i)
        if (locales[i] == name) {
            index = int32_t(i);
            break;
        }
    currentLocale.exchange(index);

    if (std::unique_ptr<QV_FileArchive::Reader> reader = getReader()) {
        // Read again even if getReader has just done so: outside development mode it fills only an
        // empty table, and this one may still hold the previous locale's texts.
        readStrings(*reader);
        return;
    }
    host->timers().runOnNextTick(
        [](QV_EditorServices& shownBy) {
            // Without archive there is nothing to translate with: the texts go out as written.
            shownBy.runModalAlert({"Installation Error!",
                                   "Could not find Locale files.\n Please reinstall or contact vost support.",
                                   {"OK"},
                                   4});
        },
        uint64_t(reinterpret_cast<uintptr_t>(&kInstallationAlertTag)));
}

std::unique_ptr<QV_FileArchive::Reader> QV_Locale::Impl::getReader() {
    if (developmentMode == 1) {
        const auto presses = int64_t(host->getMouseDownCount());
        // One scan per press count: with the stamp at 6 and a count of 7 the scan runs once, and
        // further look-ups at 7 skip it.
        if (presses != scanStamp) {
            // Stamped first: the report dialog opens the archive again and must not rescan.
            scanStamp = presses;
            std::vector<std::string> errors;
            scanLocaleSources(host, errors);
            if (!errors.empty()) {
                const std::string joined = joinLocaleErrors(errors);
                QV_FormattedLog::print("{}", joined);
                host->showDialog("QV_Locale.report", {{"ReportText", joined}});
            }
        }
    }

    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, 24, 1, host->getProcessDescription(), 0);
    if (!folder) {
        QV_FormattedLog::print("ERROR(QV_Locale::getReader): can't access locale dir.");
        return nullptr;
    }
    const fs::path path = *folder / (currentName() + ".krl-locale");
    std::unique_ptr<QV_FileArchive::Reader> reader = QV_FileArchive::createReader(path);
    if (!reader) {
        QV_FormattedLog::print("ERROR(QV_Locale::getReader): can't create reader for dialogs '{}'.", path.string());
        return nullptr;
    }
    if (!reader->load(path, QV_FileArchive::Reader::Archive, nullptr)) {
        QV_FormattedLog::print("ERROR(QV_Locale::getReader): error while loading dialogs '{}'.", path.string());
        return nullptr;
    }
    // The scan above may have changed developmentMode, so it is tested afresh here. Otherwise a
    // filled table is kept and only an empty one is read.
    if (developmentMode == 1 || stringTable.empty()) readStrings(*reader);
    return reader;
}

// The two files fail independently: a bad common file leaves its part empty but the platform file
// is still tried, and an unparsable platform file leaves the common texts in place.
void QV_Locale::Impl::readStrings(QV_FileArchive::Reader& reader) {
    stringTable.clear();
    auto logFailure = [this](const char* entry, const char* what) {
        QV_FormattedLog::print("ERROR(readStrings): Could not read '{}' file in locale '{}'. Parse error: {}", entry,
                               currentName(), what);
    };

    if (std::optional<QV_FileView::Buffer> common = reader.loadFile("strings.json")) {
        try {
            // The conversion throws if any value is not a string, so a single such value costs the
            // whole common table.
            stringTable = parseStrict(*common).get<std::map<std::string, std::string>>();
        } catch (const std::exception& e) {
            stringTable.clear();
            logFailure("strings.json", e.what());
        }
    }

    const char* platformName = QV_Locale_Private::kPlatformStrings;
    std::optional<QV_FileView::Buffer> platform = reader.loadFile(platformName);
    if (!platform) return;
    json overlay;
    try {
        overlay = parseStrict(*platform);
        // Without this test an array would pass as well: items() on ["a"] yields the key "0" with
        // the text "a".
        if (!overlay.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        logFailure(platformName, e.what());
        return;
    }
    for (const auto& [key, value] : overlay.items()) {
        // Stops at the first value that is not a string; the entries laid over before it stay in
        // the table.
        if (!value.is_string()) {
            logFailure(platformName, fmt::format("value of '{}' is not a string", key).c_str());
            return;
        }
        stringTable[key] = value.get<std::string>();
    }
}

std::string QV_Locale::Impl::translate(const std::string& key) {
    if (developmentMode == 1) getReader();  // rescans after a new press and rereads the tables
    auto found = stringTable.find(key);
    if (found != stringTable.end()) return found->second;
    QV_FormattedLog::print("ERROR(QV_Locale): String '{}' is not in string table of locale '{}'.", key,
                           currentName());
    return key;
}
