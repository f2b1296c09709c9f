/*
 * Builds the editor for a host: a square window of fixed size is opened on the host's parent
 * window and handed over to the view returned.
 */
#include "QV_AudioUnit/QV_Pindra3_CocoaViewFactoryKRL1.h"

#include "Platform/AppKit/NativeWindow.h"
#include "QV_AudioUnit/QV_CocoaView.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Interface/QV_PluginEditorWindow.h"

std::unique_ptr<QV_LinuxView> QV_Pindra3_CocoaViewFactoryKRL1::uiViewForAudioUnit(AudioUnit unit, float, float,
                                                                                  uint64_t parent) {
    return QV_CocoaView_create(QV_makePluginEditorWindow(parent, kViewSize, kViewSize), unit);
}
