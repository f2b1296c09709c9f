/*
 * Gives a preset file operation its checks before it touches the disk and its alerts when
 * something fails. The accepts functions test the name the user typed and show the alert
 * themselves, so a caller only has to stop on false. The path helpers take error codes instead of
 * exceptions and answer plain yes or no.
 */
#include "QV_Files/PresetList/QV_PresetFileOperations.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>

#include <cerrno>

#include "Platform/Darwin/VolumeCase.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace fs = boost::filesystem;

namespace PresetFileOperations {

const char* const kPermissionsText = "Sorry, this didn't work.\nPlease check your permissions or contact vost support.";
const char* const kLibraryNotUpdatedText =
    "The preset library could not be updated.\nPlease try again, or rescan the presets.";

void showFailure(QV_EditorServices* host, const char* title, const std::string& key,
                 std::initializer_list<std::pair<const char*, std::string>> arguments) {
    if (!host) return;
    showAlert(host, {title, true}, {localeText(host, key, arguments), false}, QV_Alerts::kButtonsOK,
              QV_Alerts::kStyleCritical);
}

void showOSFailure(QV_EditorServices* host, const char* title, const boost::system::error_code& code) {
    // Only EACCES gets the permissions text; other codes, such as a read-only volume, show the
    // system's own message.
    if (code.value() == EACCES) {
        showFailure(host, title, kPermissionsText);
    } else if (host) {
        showAlert(host, {title, true}, {code.message(), false}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
    }
}

bool acceptsCharacters(QV_EditorServices* host, const char* title, const std::string& name) {
    if (QV_STD::isValidFileName(name)) return true;
    showFailure(host, title, "The name '{filename}' contains characters that are not allowed.",
                {{"filename", name}});
    return false;
}

std::string cleanName(const std::string& name) { return boost::algorithm::trim_copy(QV_STD::makeValidFileName(name)); }

bool acceptsPresetName(QV_EditorServices* host, const char* title, const std::string& name, int64_t nameCapacity) {
    if (!acceptsCharacters(host, title, name)) return false;
    // The limit is in bytes of the cleaned name, not letters: with a capacity of 32, 31 bytes
    // pass, 32 fail, and the alert says 31.
    if (int64_t(cleanName(name).size()) < nameCapacity) return true;
    showFailure(host, title, "The name '{filename}' is too long. A maximum of {maxchars} characters are allowed.",
                {{"filename", name}, {"maxchars", std::to_string(nameCapacity - 1)}});
    return false;
}

bool refusedAsExisting(const fs::path& from, const fs::path& to) {
    if (!pathExists(to)) return false;
    // Only the answer 1 counts as case-sensitive. With any other answer "Bass" may become "bass",
    // since the existing target is then the same file.
    const bool caseSensitive = Platform::Darwin::volumeCaseSensitivity(from.string()) == 1;
    return caseSensitive || !boost::algorithm::iequals(from.string(), to.string(), std::locale::classic());
}

bool pathExists(const fs::path& path) {
    boost::system::error_code code;
    return fs::exists(fs::status(path, code));
}

bool isMissingForRescan(const fs::path& path) {
    boost::system::error_code code;
    // This only rules out links, so an existing plain file gives true too; ask it once pathExists
    // has said no.
    return !fs::is_symlink(fs::symlink_status(path, code));
}

bool isAtOrBelow(const std::string& path, const std::string& base) {
    const fs::path p(path), b(base);
    // Elements are compared so that "/a/bc" is not taken as below "/a/b", which a plain string
    // prefix would accept. An empty base matches every path.
    auto pi = p.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++pi) {
        if (bi->string() == "." && std::next(bi) == b.end()) break;  // a trailing slash
        if (pi == p.end() || *pi != *bi) return false;
    }
    return true;
}

}  // namespace PresetFileOperations
