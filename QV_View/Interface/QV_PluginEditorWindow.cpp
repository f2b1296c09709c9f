#include "QV_View/Interface/QV_PluginEditorWindow.h"

#include <string>

#include "Platform/AppKit/NativeWindow.h"
#include "VoxarumFrame/Base/QV_STD.h"

std::unique_ptr<Platform::AppKit::NativeWindow> QV_makePluginEditorWindow(uint64_t parent, float width,
                                                                          float height) {
    const Platform::CoreGraphics::Size size{double(width), double(height)};
    if (parent != 0) {
        std::string error;
        if (std::unique_ptr<Platform::AppKit::NativeWindow> window =
                Platform::AppKit::makeX11Window(parent, size, 1.0, "", error))
            return window;
        QV_STD::printMessage("ALERT! plug-in editor window in 0x%llx failed (%s): the editor runs offscreen",
                             static_cast<unsigned long long>(parent), error.c_str());
    }
    return Platform::AppKit::makeOffscreenWindow(size, 1.0);
}
