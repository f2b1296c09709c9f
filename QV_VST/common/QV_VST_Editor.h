#pragma once
// The VST 2 editor object the plug-in installs. Until the framework has a Linux editor view it has no native
// window: it refuses to open, gives no rectangle and has no view interface, so the plug-in's editor hooks
// (value changes, preset name, preset changed) find nobody to tell.

#include <cstdint>

#include "Platform/vst2/AEffEditor.h"

class QV_VST_base;

// What the plug-in tells the editor's view interface. The editor's own view interface implements it.
class QV_VST_ViewHooks {
public:
    virtual ~QV_VST_ViewHooks() = default;
    // A parameter changed by the host or the engine (full-list id, plain value). Called on any thread:
    // implementations hand it to the editor's thread.
    virtual void extern_setParameter(int32_t id, float value) = 0;
    // Binary data of a parameter changed (full-list id, the engine's data).
    virtual void extern_setParameterComplex(int32_t id, const void* data) = 0;
    virtual void presentPresetChanged() = 0;
    virtual void externSetPresetName(const char* name) = 0;
};

class QV_VST_Editor : public AEffEditor {
public:
    explicit QV_VST_Editor(QV_VST_base* plugin);
    ~QV_VST_Editor() override = default;

    // No native view yet: the view interface exists only while a view is open.
    QV_VST_ViewHooks* getViewInterface() const { return viewInterface; }

private:
    QV_VST_ViewHooks* viewInterface = nullptr;
};
