#pragma once
// The editor's bridge to the engine as the preset code sees it: module records by name, the string parameters
// that keep the browser's place in the host project, and the states and values a loaded preset hands over. Each
// plug-in interface implements it over its engine; tests use a double.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/QV_ModuleTypeNames.h"

class PresetDBFolder;
class QV_AudioMan;
class ModulePresetList;
class QV_ViewControl;
class QV_ViewMan;
struct QV_ParameterInfo;
struct QV_ParameterPort;

class QV_View_Interface {
public:
    virtual ~QV_View_Interface() = default;

    // The names of the first module whose long name equals the text cut at its first "/"; none when there is none.
    virtual std::optional<QV_ModuleNames> findModuleByName(const char* name) = 0;
    // The text of a string parameter; none when the module has no such parameter.
    virtual std::optional<std::string> getStringParameter(const char* module, const char* name) = 0;
    // Sets a string parameter, cut to its capacity; nothing when the module has no such parameter.
    virtual void setStringParameter(const char* module, const char* name, const std::string& text) = 0;

    // The current value of a number parameter; none when the module has no such parameter.
    virtual std::optional<float> getNumberParameter(const char* module, const char* name) = 0;
    // A change from the editor to the engine; for a parameter that holds a table the value points to its entries.
    virtual void view_setParameter(int index, const void* value) = 0;
    // Hands a state to the engine: "Presets" replaces the whole patch, any other name one module's settings.
    virtual void setStateInfo(const void* data, int length, const char* moduleName, int flag) = 0;
    // The engine's state text of the whole patch ("Presets") or of one module.
    virtual std::vector<uint8_t> getStateInfo(const char* moduleName) = 0;
    // Pushes the current value of every parameter of the module (-1: of every module) to the controls bound to it.
    virtual void refreshModuleControls(int moduleIndex, int flag) = 0;
    // Sends an InterCom message to the engine; addressee and subject at most 32 characters each.
    virtual void sendCom(const char* addressee, const char* subject, const char* text) = 0;

    // The loaded preset's file name kept in "PCore" "PFile", cut to the buffer; without keepExtension a text of 5
    // or more characters loses everything from its last "." on. Nothing is written when there is no such parameter.
    void getPresetnameFromState(char* buffer, size_t size, bool keepExtension);

    // The domain folder of a patch world: the product's folder of the kind (kind 2: the module's folder) in the
    // domain, created when missing, as a library folder named domainName that cannot be dragged. Null, with a log
    // line, when there is no such folder.
    static std::unique_ptr<PresetDBFolder> scanPresetFolders(int kind, int domain, const char* domainName,
                                                             const std::string& maker, const std::string& product,
                                                             const std::string& subProduct,
                                                             const std::string& moduleTypeName);

    // What the view manager asks of its interface. The defaults suit an interface without an engine.
    // Overrides must let the base keep the view manager (answered by getViewMan from then on).
    virtual void initialize(QV_ViewMan* viewMan) { viewMan_ = viewMan; }
    QV_ViewMan* getViewMan() const { return viewMan_; }
    // The engine's record of the module's parameter of that short name; null when there is none. Its first field is
    // the index that getParameterValue and view_setParameter take.
    virtual QV_ParameterInfo* findParameter(const char* module, const char* name) {
        (void)module;
        (void)name;
        return nullptr;
    }
    // Where the parameter's current value lives (a float for plain parameters); null when unknown.
    virtual void* getParameterValue(int32_t index) {
        (void)index;
        return nullptr;
    }
    // How many parameters the engine has; getParameterInfo takes 0 to this minus 1.
    virtual int32_t getParameterCount() { return 0; }
    // The parameter's text for a value it does not hold now; empty when the engine gives none.
    virtual std::string getValueText(int32_t parameterId, float value) {
        (void)parameterId;
        (void)value;
        return {};
    }
    // Binds a control's port to the parameter of that id (id -1: unbinds the port everywhere); false when the
    // parameter's binding table is full.
    virtual bool connect(QV_ParameterPort* port, int32_t parameterId, int32_t flag) {
        (void)port;
        (void)parameterId;
        (void)flag;
        return true;
    }
    // The engine's record of the parameter of that id; null when there is none.
    virtual QV_ParameterInfo* getParameterInfo(int32_t parameterId) {
        (void)parameterId;
        return nullptr;
    }
    // The engine's value text of the parameter's current value; alt asks for the alternative form.
    virtual std::string getParameterText(int32_t parameterId, bool alt) {
        (void)parameterId;
        (void)alt;
        return {};
    }
    // The module's record, which begins with its zero-terminated short name; null for an unknown module.
    virtual const char* getModuleInfo(int32_t moduleIndex) {
        (void)moduleIndex;
        return nullptr;
    }
    // The parameter's current value as text in the unit of that index.
    virtual std::string currentValueToString(int32_t parameterId, int32_t unitIndex) {
        (void)parameterId;
        (void)unitIndex;
        return {};
    }
    // The audio manager the editor may call directly; null when it may not.
    virtual QV_AudioMan* getAudioMan() { return nullptr; }
    // Called while the editor closes, before its undo history goes.
    virtual void editorClosing() {}
    // Asks the host to give the editor window this size, in host pixels.
    virtual void resize(float width, float height) {
        (void)width;
        (void)height;
    }

    // What the save road asks. The defaults suit an interface without a host format of its own: native presets.
    // 0 the host's own preset format, 3 NKS, 45 rack-extension patch, any other value the native format.
    virtual int getSaveFormat() { return 1; }
    // The host format's file extension, without or with its dot.
    virtual std::string getPresetExtension() { return "kfp"; }
    // The whole state in the host's own preset format; empty when the interface has none.
    virtual std::vector<uint8_t> getHostPresetData() { return {}; }
    // The whole state as a rack-extension patch; empty when the interface has none.
    virtual std::vector<uint8_t> getRepatchData() { return {}; }
    // The "Do Not Save Instance" pseudo-parameter: 1 while a preset file is written from the state.
    virtual void setInstanceParameter(int value) { (void)value; }

    // --- What the view manager's input dispatch and commands ask (defaults for an interface without engine).
    // The host may take presses on its published parameters first; true when it took this one.
    virtual bool handleHostMouseDown(int32_t parameterId, uint32_t modifiers) {
        (void)parameterId;
        (void)modifiers;
        return false;
    }
    // The controls bound to the parameter, each with the port it is bound through.
    virtual std::vector<std::pair<QV_ViewControl*, int32_t>> getConnectedControls(int32_t parameterId,
                                                                                 bool automatableIndex) {
        (void)parameterId;
        (void)automatableIndex;
        return {};
    }
    // The preset list of the module ("Presets": the whole patch); null when there is none.
    virtual ModulePresetList* getModulePresetList(const std::string& moduleName) {
        (void)moduleName;
        return nullptr;
    }
    // The preset lists of that name refresh themselves from the preset database (a finished drag's text).
    virtual void refreshModulePresetLists(const std::string& name) { (void)name; }

private:
    QV_ViewMan* viewMan_ = nullptr;
};
