/*
 * Builds the complete editor for an audio unit inside a given native window. The view takes the
 * window, then receives the interface to the unit and the view manager, which lays out the GUI
 * from the unit's process description. The resulting frame sizes the view before it is returned.
 */
#include "QV_AudioUnit/QV_CocoaView.h"

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/ausdk/AudioToolbox.h"
#include "QV_AudioUnit/QV_CocoaViewInterface.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

std::unique_ptr<QV_LinuxView> QV_CocoaView_create(std::unique_ptr<Platform::AppKit::NativeWindow> window,
                                                  AudioUnit unit) {
    // Taken before the move, which leaves window empty; the view manager and the size fallback
    // still need it.
    Platform::AppKit::NativeWindow* surface = window.get();
    auto view = std::make_unique<QV_LinuxView>(std::move(window));
    // Without a unit the caller gets a bare view.
    if (!unit) return view;
    QV_ProcessDescription description{};
    uint32_t size = sizeof description;
    if (AudioUnitGetProperty(unit, QV_AU_View_Interface::k_ProcessDescription, kAudioUnitScope_Global, 0,
                             &description, &size) != noErr)
        QV_STD::printMessage("unable to retrieve plugin info...");
    auto* viewInterface = new QV_CocoaViewInterface(view.get(), unit);
    view->setViewInterface(viewInterface, true);
    auto* host = new QV_Linux_ViewMan(viewInterface, 0, view.get(), surface);
    view->setViewMan(host, true);
    host->setProcessDescription(&description);
    QV_Rect frame{};
    host->setUpGUI(&description, &frame);
    // An editor without a GUI script reports no size: the view keeps the size it was made with.
    if (frame.w <= 0.0f || frame.h <= 0.0f) {
        const Platform::CoreGraphics::Size made = surface->size();
        frame = QV_Rect{0.0f, 0.0f, float(made.width), float(made.height)};
    }
    view->initFrame(frame);
    view->setResized(frame.h);
    // Listeners report only later changes, so the preset already loaded is fetched once here.
    viewInterface->presentPresetChanged();
    return view;
}
