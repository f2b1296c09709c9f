#pragma once
// Helpers shared by the preset list's file operations: name rules, the case rule, existence and the alerts.
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class QV_EditorServices;

namespace PresetFileOperations {

extern const char* const kPermissionsText;
// The preset library refused a change the user asked for (a full disk, a library busy for too long).
extern const char* const kLibraryNotUpdatedText;

// Shows a critical alert with one OK button; the text is a locale key with named placeholders.
void showFailure(QV_EditorServices* host, const char* title, const std::string& key,
                 std::initializer_list<std::pair<const char*, std::string>> arguments = {});
// An error of the file system: lack of permission gets the translated permissions text, anything else its own
// (untranslated) message.
void showOSFailure(QV_EditorServices* host, const char* title, const boost::system::error_code& code);
// False after telling the user, when the name holds a character no file name may hold.
bool acceptsCharacters(QV_EditorServices* host, const char* title, const std::string& name);
// The name with refused characters made blanks and surrounding white space removed.
std::string cleanName(const std::string& name);
// False after telling the user, when the name holds a refused character or, cleaned, does not fit a preset name
// field of `nameCapacity` bytes with its terminating zero. The alert shows the name as typed.
bool acceptsPresetName(QV_EditorServices* host, const char* title, const std::string& name, int64_t nameCapacity);
// Whether a rename from `from` to the existing `to` must be refused as "already exists": unless the volume is
// case-insensitive and the two differ only in the case of ASCII letters.
bool refusedAsExisting(const boost::filesystem::path& from, const boost::filesystem::path& to);
// Something exists at the path (following links); never throws.
bool pathExists(const boost::filesystem::path& path);
// A missing path that is not a dangling link: the folder list needs a rescan.
bool isMissingForRescan(const boost::filesystem::path& path);
// Whether `path` lies at or below `base`, compared element by element.
bool isAtOrBelow(const std::string& path, const std::string& base);

}  // namespace PresetFileOperations
