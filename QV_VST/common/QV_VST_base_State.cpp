// Host state: program chunks (the bare patch text) and bank chunks (a "#pgm=" line, then the patch text).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_VST/common/QV_VST_base.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr char kProgramHeader[] = "#pgm=";
// sizeof counts the terminating zero, so the length is 6 - 1 = 5 and the comparison covers only
// the visible characters.
constexpr size_t kProgramHeaderLength = sizeof kProgramHeader - 1;
constexpr size_t kMaxHeaderName = 255;
constexpr uint32_t kStateLoadedMessage = 80;

// The program name of a "#pgm=" first line, searched within the chunk's bytes only (project data carries no
// terminating zero); false without the header.
bool readHeaderName(const char* data, size_t size, std::string* name) {
    if (size < kProgramHeaderLength || std::memcmp(data, kProgramHeader, kProgramHeaderLength) != 0) return false;
    const char* start = data + kProgramHeaderLength;
    const size_t rest = size - kProgramHeaderLength;
    const void* feed = std::memchr(start, '\n', rest);
    // For "#pgm=Bass" and a line feed, start is at byte 5 and the feed at byte 9, which gives a
    // length of 4. Without a line feed the rest of the chunk is taken as the name, up to
    // kMaxHeaderName.
    size_t length = feed ? size_t(static_cast<const char*>(feed) - start) : rest;
    if (length > kMaxHeaderName) length = kMaxHeaderName;
    name->assign(start, length);
    return true;
}

}  // namespace

int32_t QV_VST_base::getChunk(void** data, bool isPreset) {
    *data = nullptr;
    if (!audioMan) return 0;
    int32_t length = 0;
    try {
        if (isPreset) {
            *data = const_cast<char*>(audioMan->getStateInfo(&length, false, nullptr));
        } else {
            // The five characters of the header, at most 58 of the name and the terminating zero
            // fill the 64 bytes exactly; change the precision and the size together.
            char header[64];
            std::snprintf(header, sizeof header, "#pgm=%.58s", programName);
            *data = const_cast<char*>(audioMan->getStateInfo(&length, true, header));
        }
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: QV_VST_base::getChunk - %s", failure.what());
        *data = nullptr;
        return 0;
    }
    // A null pointer is reported with length 0, whatever getStateInfo wrote to length.
    return *data ? length : 0;
}

int32_t QV_VST_base::setChunk(void* data, int32_t size, bool) {
    if (!audioMan) return 0;
    // A chunk of up to 8 bytes is reported as handled but changes nothing. This also keeps
    // negative sizes away from the size_t cast below.
    if (!data || size <= 8) return 1;

    const double elapsed = secondsSinceCreation();
    const bool startingUp = elapsed < kSessionRestoreSeconds;
    if (startingUp) audioMan->getPluginInfo()->stored = true;

    const char* bytes = static_cast<const char*>(data);
    std::string headerName;
    const bool hasHeader = readHeaderName(bytes, size_t(size), &headerName);
    if (hasHeader) {
        setProgramName(headerName.data());
        updateDisplay();
    }

    // The flag is up only during setStateInfo, so it has to be set before that call and cleared
    // after it. The chunk is passed on whole, header line included.
    headerNameWins = hasHeader;
    audioMan->setStateInfo(bytes, size, startingUp ? 1 : 0);
    headerNameWins = false;

    if (QV_VST_View_Interface* view = getViewInterface()) {
        view->presentPresetChanged();
        if (hasHeader) {
            // A program called "..." is only logged, and the view keeps the preset name it had.
            if (headerName == "...") QV_STD::printMessage("Program Name is ...");
            else view->externSetPresetName(headerName.c_str());
        }
    }
    audioMan->sendToRegistry(0, kStateLoadedMessage, int32_t(elapsed / 1000000.0), nullptr);
    return 1;
}
