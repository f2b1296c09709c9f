#pragma once
// The editor side of a VST 2 plug-in: the host asks for the editor's rectangle, opens it in a parent window it
// owns, gives it idle time and closes it. The base has no native view: it answers "no rectangle" and refuses
// to open, which hosts treat as a plug-in without an editor window.

#include "Platform/vst2/VstAbi.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Overrides point `rect` at the editor's size and answer true; the base answers false with no rectangle.
    virtual bool getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return false;
    }
    // Overrides build their view inside the host's window and answer true.
    virtual bool open(void* parentWindow) { return false; }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // The host's idle call while the editor is open.
    virtual void idle() {}
    // A key the host offers the editor; true when the editor used it (otherwise the host handles it).
    virtual bool onKeyDown(const VstKeyCode& key) {
        (void)key;
        return false;
    }
    virtual bool onKeyUp(const VstKeyCode& key) {
        (void)key;
        return false;
    }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
