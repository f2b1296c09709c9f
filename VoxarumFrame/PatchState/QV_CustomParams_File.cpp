// Reading the published-parameter file. One assignment per line:
//   <published number>:<module short name>:<parameter short name> "<display name>"
// Lines should come in ascending numbers from 0 without gaps; other orders are accepted with a warning.
#include <boost/filesystem/operations.hpp>

#include <cstring>
#include <optional>
#include <string>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "VoxarumFrame/AudioMan/QV_IAudioManQueries.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace {

// Passed to QV_getProductDirectory together with the domain below; the two select the one folder
// in which the file is looked for.
constexpr int kFolderKind = 8;   // the maker's application-support folder
constexpr int kCustomParamsLocalDomain = 1;  // machine-wide
constexpr size_t kNameLimit = 8;  // module names end at a colon among their first 8 characters, likewise
                                  // parameter names at a blank or colon

std::string descriptionFieldText(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

// Builds the full path without checking that the file exists; the caller does that. An unavailable
// folder is logged and gives nullopt, which the caller treats like a missing file.
std::optional<boost::filesystem::path> publishedFilePath(const QV_ProcessDescription* description) {
    std::optional<boost::filesystem::path> folder;
    QV_getProductDirectory(folder, kFolderKind, kCustomParamsLocalDomain, description, 0);
    if (!folder) {
        QV_STD::printMessage("Error(CustomParamTable::createCrossReference): Could not get App Support Dir.");
        return std::nullopt;
    }
    // The description fields are 32-byte arrays that may be filled to the last byte, so their
    // length is taken with a bound. A null description leaves both parts empty, and the name
    // becomes "com...publicparams.txt".
    std::string manufacturer = description ? descriptionFieldText(description->manufacturer) : std::string();
    std::string sub = description ? descriptionFieldText(description->sub) : std::string();
    return *folder / ("com." + manufacturer + "." + sub + ".publicparams.txt");
}

// Splits "<module>:<parameter>[ ...]" in place; false when the module name has no colon among its first 8
// characters.
bool splitModuleParameter(char* field, const char** module, const char** parameter) {
    // Searching only the first 8 characters limits a module name to 7. With "Osc1:Tune " the colon
    // at position 4 becomes the terminator, module points at "Osc1" and parameter at "Tune", both
    // inside the caller's buffer, so they live only as long as it does.
    char* colon = static_cast<char*>(memchr(field, ':', strnlen(field, kNameLimit)));
    if (!colon) return false;
    *colon = 0;
    *module = field;
    char* name = colon + 1;
    // Cuts the parameter name at the blank that stands before the quoted display name. The loop
    // also stops at the terminator, so a name that ends the field is left as it is.
    for (size_t i = 0; i < kNameLimit && name[i]; ++i) {
        if (name[i] == ' ' || name[i] == ':') {
            name[i] = 0;
            break;
        }
    }
    *parameter = name;
    return true;
}

}  // namespace

// File lines are applied first and fillGaps runs last, so explicit assignments get their numbers
// before the remaining ones are handed out. A missing, refused or faulty file still reaches
// fillGaps; only a null audioMan leaves the table untouched.
void CustomParamTable::createCrossReference(QV_IAudioManQueries* audioMan) {
    if (!audioMan) return;
    std::optional<boost::filesystem::path> path = publishedFilePath(audioMan->getPluginInfo());
    // The error_code overload keeps a missing or unreadable path from throwing; it just counts as
    // no file, and nothing is logged.
    boost::system::error_code error;
    if (path && boost::filesystem::is_regular_file(*path, error)) {
        QV_FileView::FileMap view(path->string());
        if (!view.data() || view.size() == 0 || view.size() > kMaxFileSize) {
            QV_STD::printMessage("Error(CustomParamTable::createCrossReference): Can't load Published");
        } else {
            QV_STD::printMessage("LOADING CUSTOM PARAMS");
            // The mapped view has no terminator and the scanner reads a C string, hence the copy
            // with one extra byte. It is freed right after readFile, so nothing may keep a pointer
            // into it.
            char* text = static_cast<char*>(QV_MemoryRecord::allocate(view.size() + 1, 16, kSource, 97));
            memcpy(text, view.data(), view.size());
            text[view.size()] = 0;
            readFile(audioMan, text);
            QV_MemoryRecord::free(text, kSource, 97);
        }
    }
    fillGaps(audioMan);
}

void CustomParamTable::readFile(QV_IAudioManQueries* audioMan, const char* text) {
    QV_TextScanner scanner(text, false);
    char line[kMaxLineLength + 1];
    // Starting at -1 makes 0 the first number that passes the order check without a warning. The
    // result of applyLine is dropped on purpose of the loop: a rejected line costs only itself and
    // reading goes on.
    int32_t previous = -1;
    while (scanner.nextLine(line, kMaxLineLength)) applyLine(audioMan, line, previous);
}

// Applies one line, or returns false and leaves the table unchanged. The checks run from parsing
// through number range, number already taken, parameter lookup and automatable flag to parameter
// already taken; assign is reached only when all of them pass.
bool CustomParamTable::applyLine(QV_IAudioManQueries* audioMan, char* line, int32_t& previous) {
    int32_t number = 0;
    char field[kMaxLineLength + 1] = {};
    char displayName[kMaxLineLength + 1] = {};
    // All three conversions must succeed. Any other line is skipped silently and does not touch
    // previous, so it cannot cause an order warning.
    if (QV_STD::SScanfBounded(line, sizeof field, "%d:%s\"%s\" ", &number, field, displayName) != 3) return false;
    if (int64_t(number) != int64_t(previous) + 1)  // a line may carry the largest number
        QV_STD::printMessage("WARNING(CustomParamTable::createCrossReference): Out Of order: Param %d after %d",
                             number, previous);
    // Updated even when the line is rejected further down, so order is judged against the last
    // parsed line. Numbers 0, 1, 3, 4 warn once, at 3, and not again at 4.
    previous = number;
    if (number < 0 || number >= count_) return false;
    // The arrays are indexed by number, so this must follow the range check. -1 marks a free
    // number, and the first line to claim a number keeps it.
    if (internalOfPublished_[number] != -1) {
        QV_STD::printMessage(
            "WARNING(CustomParamTable::createCrossReference): double assignemnt to Param %d - ignored", number);
        return false;
    }
    const char* moduleName = nullptr;
    const char* parameterName = nullptr;
    if (!splitModuleParameter(field, &moduleName, &parameterName)) return false;
    QV_ParameterInfo* parameter = audioMan->findParameter(moduleName, parameterName);
    if (!parameter) return false;
    if (!(parameter->flags & QV_ParamFlag::k_automatable)) {
        QV_STD::printMessage("WARNING(CustomParamTable::createCrossReference): non-automatable parameter %s %s can "
                             "not be assigned automation slot",
                             moduleName, parameterName);
        return false;
    }
    // The parameter's automation index is also its position in items_, so it needs its own range
    // check before it is used there.
    int32_t slot = parameter->publishedIndex;
    if (slot < 0 || slot >= count_) return false;
    // A second number for the same parameter would leave an automation index without any number.
    if (items_[static_cast<size_t>(slot)].publishedNumber != -1) {
        QV_STD::printMessage("WARNING(CustomParamTable::createCrossReference): %s %s already has Param %d - Param %d "
                             "ignored",
                             moduleName, parameterName, items_[static_cast<size_t>(slot)].publishedNumber, number);
        return false;
    }
    // The display name sits in a local buffer of this call, so it has to be copied into the table,
    // not pointed to.
    assign(audioMan, number, *parameter, displayName);
    return true;
}
