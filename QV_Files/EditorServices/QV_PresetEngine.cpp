#include "QV_Files/EditorServices/QV_PresetEngine.h"

#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

void QV_PresetEngine::getPresetnameFromState(char* buffer, size_t size, bool keepExtension) {
    if (buffer == nullptr || size == 0) return;
    const std::optional<std::string> stored = getStringParameter("PCore", "PFile");
    if (!stored) return;
    const size_t length = std::min(stored->size(), size - 1);
    std::memcpy(buffer, stored->data(), length);
    buffer[length] = 0;
    QV_STD::printMessage("QV_View_Interface::getPresetnameFromState %s", buffer);
    if (keepExtension || length < 5) return;
    // A leading dot is part of the name, never the start of an extension.
    if (char* dot = std::strrchr(buffer + 1, '.')) *dot = 0;
}
