#pragma once
// The engine as the preset lists use it: states in and out, the parameters that carry a preset's name and
// settings, and the host format's preset kind. The editor's view interface answers it (QV_PresetEngine derives
// from it), so the preset library reaches the engine through the same channel as the editor. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct QV_ModuleInfo;

class QV_PresetEngine {
public:
    virtual ~QV_PresetEngine() = default;

    // --- Messages with the engine.
    // Addressees (comma separated) and subject at most 32 characters each; the whole text at most 511 bytes.
    virtual void sendCom(const char* addressee, const char* subject, const char* payload) = 0;

    // --- Modules and parameters.
    // The first copied record whose long name equals the name cut before its first '/'.
    virtual QV_ModuleInfo* findModuleByName(const char* name) = 0;
    // Pushes the current value of every parameter of the module (-1: of every module) to its bound controls.
    virtual void refreshModuleControls(int module, bool withChildren) = 0;
    void refreshAllControls() { refreshModuleControls(-1, false); }
    // Editor -> engine. For a text or binary parameter the value points to its bytes.
    virtual void view_setParameter(int index, const void* value) = 0;
    // Nothing happens when the module has no such parameter.
    virtual void setStringParameterByName(const char* module, const char* name, const std::string& text) = 0;
    // The text of a string parameter; none when the module has no such parameter.
    virtual std::optional<std::string> getStringParameter(const char* module, const char* name) = 0;
    // The current value of a number parameter; none when the module has no such parameter.
    virtual std::optional<float> getNumberParameter(const char* module, const char* name) = 0;
    // The "Do Not Save Instance" pseudo-parameter: 1 while a preset file is written from the state.
    virtual void setInstanceParameter(bool on) = 0;

    // --- The product.
    // Fills the process description (a QV_ProcessDescription) of the engine's product; the default leaves it.
    virtual void getPluginInfo(void* out) = 0;

    // --- Presets and state.
    // The engine's state of the whole patch ("Presets") or of one module.
    virtual std::vector<uint8_t> getStateInfo(const char* moduleName) = 0;
    // Hands a state to the engine: "Presets" replaces the whole patch, any other name one module's settings.
    virtual void setStateInfo(const void* data, int length, const char* moduleName, int flag) = 0;
    // The host format's file extension, without its dot.
    virtual std::string getPresetExtension() = 0;
    // 0 the host's own preset format, 3 NKS, 45 rack-extension patch, any other value the native format.
    virtual int getSaveFormat() = 0;
    // The whole state in the host's own preset format; empty when the interface has none.
    virtual std::vector<uint8_t> getHostPresetData() = 0;
    // The whole state as a rack-extension patch; empty when the interface has none.
    virtual std::vector<uint8_t> getRepatchData() = 0;

    // The loaded preset's file name kept in "PCore" "PFile", cut to the buffer; without keepExtension a text of 5
    // or more characters loses everything from its last "." on. Nothing is written when there is no such parameter.
    void getPresetnameFromState(char* buffer, size_t size, bool keepExtension);
};
