#pragma once
// The locale's state and the build of locale archives from the developer's sources ("Locale_Source" on the
// desktop: one folder per locale, built into the Locale folder whenever the locale is made and, while the
// sources exist, on the first look-up after each mouse press).
#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_View/Locale/QV_Locale.h"

namespace QV_Locale_Private {

// The first locale source a scan builds; the others are checked against its string files.
struct Reference {
    bool isSet = false;
    std::string name;
    // By entry name ("strings/…" for a common file, the bare name for a platform file): key to text.
    std::map<std::string, std::map<std::string, std::string>> files;
};

// The platform's own string file, laid over "strings.json".
extern const char* const kPlatformStrings;

inline std::string textOf(const QV_FileView::Buffer& view) {
    return std::string(reinterpret_cast<const char*>(view.data()), view.size());
}

}  // namespace QV_Locale_Private

class QV_Locale::Impl {
public:
    explicit Impl(QV_GuiObjectHost* host);

    void set(const std::string& name);
    std::unique_ptr<QV_FileArchive::Reader> getReader();
    void readStrings(QV_FileArchive::Reader& reader);
    std::string translate(const std::string& key);
    const std::string& currentName() const;

    // Builds every locale source into its archive; problems become lines of the error list. True only when
    // every source folder was visited.
    bool scanLocaleSources(QV_GuiObjectHost* owner, std::vector<std::string>& errors);
    bool createLocaleFiles(const boost::filesystem::path& source, const boost::filesystem::path& localeFolder,
                           std::vector<std::string>& errors, QV_Locale_Private::Reference& reference);

    // The index of the system language's locale (a 5-character code is cut to its language), 0 when none fits.
    static int32_t chooseSystemLocale(std::string code, const std::vector<std::string>& locales);

    std::atomic<int32_t> currentLocale{-1};
    std::vector<std::string> locales{"en"};
    int32_t developmentMode = 0;
    QV_GuiObjectHost* host;
    std::map<std::string, std::string> stringTable;
    int64_t scanStamp = -1;

    // Opens archives for writing; tests put a counting writer here.
    std::function<std::unique_ptr<QV_FileArchive::Writer>()> makeWriter;
};

// Each text as "ERROR: {}\n", in order.
std::string joinLocaleErrors(const std::vector<std::string>& errors);
// Checks one string file of a locale against the reference's file of the same name.
void compareWithReference(const std::string& localeName, const boost::filesystem::path& fileName,
                          const nlohmann::json& result, std::vector<std::string>& errors,
                          const QV_Locale_Private::Reference& reference);
// True for an entry a locale source leaves out: a component starting with '.', or a first component "__MACOSX".
bool isExcludedSourceEntry(const boost::filesystem::path& path);
