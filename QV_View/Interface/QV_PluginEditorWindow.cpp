/*
 * Tries an X11 child window when the parent is non-zero and otherwise, or when that fails, makes
 * an offscreen window of the same size and scale.
 */
#include "QV_View/Interface/QV_PluginEditorWindow.h"

#include <string>

#include "Platform/AppKit/NativeWindow.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

std::unique_ptr<Platform::AppKit::NativeWindow> QV_makePluginEditorWindow(uint64_t parent, float width,
                                                                          float height) {
    const Platform::CoreGraphics::Size size{double(width), double(height)};
    if (parent != 0) {
        std::string error;
        // A null window means failure, with the reason in error; control then leaves the if, logs
        // and goes on to the offscreen window below.
        if (std::unique_ptr<Platform::AppKit::NativeWindow> window =
                Platform::AppKit::makeX11Window(parent, size, 1.0, "", error))
            return window;
        QV_FormattedLog::print("ALERT! plug-in editor window in 0x{:x} failed ({}): the editor runs offscreen",
                               static_cast<unsigned long long>(parent), error);
    }
    return Platform::AppKit::makeOffscreenWindow(size, 1.0);
}
