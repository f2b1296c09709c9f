#pragma once
// The editor's only door to the engine. Every control reaches parameters, modules, value texts, text messages
// and the preset lists through it; the engine and the host reach the controls through it. Each plug-in format
// derives its own class and supplies what touches its engine or host (records, values, gestures, state,
// resizing); the base owns what is the same for all of them: the binding table of control ports per parameter,
// the look-up of parameters by module and short name, value texts, the message exchange with the engine through
// pseudo-parameters, meta-parameter and modulator bookkeeping and the module preset lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_View/Interface/QV_ModulePresetLists.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

class ModulePresetList;
class PresetDBFolder;
class QV_AudioMan;
class QV_ModMatrixList;
class QV_ViewControl;
class QV_ViewInterfaceHost;
struct QV_ModuleInfo;
struct QV_ParameterInfo;
struct QV_ParameterPort;
struct QV_PortDescriptor;
namespace QV_ValueToString {
class Converter;
}

class QV_View_Interface : public QV_PresetEngine {
public:
    static constexpr int kSlotsPerParameter = 16;
    static constexpr uint32_t kModuleActive = 0x100;
    static constexpr uint32_t kInitialModUsage = 0x8fffffff;
    static constexpr int kMaxModulatorsPerMask = 23;
    // One message slot of the engine's ring holds 512 bytes with its terminator.
    static constexpr size_t kMaxMessageLength = 511;

    QV_View_Interface();
    virtual ~QV_View_Interface();
    QV_View_Interface(const QV_View_Interface&) = delete;
    QV_View_Interface& operator=(const QV_View_Interface&) = delete;

    // --- Parameters and modules as a provider of records and value texts.
    // With `automatable` the index is a published index, mapped through the automatable table first.
    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable = false);
    // How many parameters the engine has (all of them).
    virtual int32_t getNumParameters();
    virtual int32_t getParameterCount(bool automatable);
    virtual int32_t getNumModules();
    // The copied record whose module index equals `index`; null when none.
    virtual QV_ModuleInfo* getModuleInfo(int32_t index);
    // The first copied record whose short name, or one of its aliases, has exactly these characters.
    virtual QV_ModuleInfo* findModuleInfo(const char* name, size_t length);
    virtual bool queryEngineFlag() { return false; }
    // The float the parameter's value points to; 0 when there is none.
    virtual float getParameterValueFloat(int32_t index, bool automatable);
    virtual void setParameterValue(int32_t index, bool automatable, float value);
    // Display text of the current value: text parameters show their text, integers and selectors round.
    virtual QV_ValueString getParameterText(QV_View_Interface* provider, int32_t index, int flags);
    virtual QV_ValueString valueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                         int flags);
    // The current value in the alternative unit that `converter` names.
    virtual QV_ValueString currentValueToString(QV_View_Interface* provider, int32_t index, int32_t converter,
                                                int flags);
    virtual QV_ValueString alternativeValueToString(QV_View_Interface* provider, int32_t index,
                                                    QV_ValueVariant value, int32_t converter, int flags);
    // The value's text by a converter the skin names; the converter may ask the engine for the value's own text.
    QV_ValueString convertedValueText(const QV_ValueToString::Converter& converter, int32_t index,
                                      QV_ValueVariant value, int flags);

    // --- Messages with the engine.
    // Addressees (comma separated) and subject at most 32 characters each; the whole text at most 511 bytes.
    void sendCom(const char* addressee, const char* subject, const char* payload) override;
    // Takes the engine's queued messages and hands each to its addressees; once per view-timer tick.
    virtual void pollComs();
    // The message being dispatched; null outside a dispatch.
    virtual const char* getComPayload() { return currentComPayload_; }
    virtual const char* getComSubject() { return currentComSubject_; }

    // --- Host and engine connection.
    // Asks the host to give the editor window this size, in host pixels.
    virtual void resize(float width, float height) {
        (void)width;
        (void)height;
    }
    virtual void reservedHook() {}
    virtual void buildNativeConnections();
    virtual void removeNativeConnections();
    virtual bool isConnected() { return true; }
    // Formats copy the engine's module and parameter records and fill the automatable table, then call this.
    virtual void initialize(QV_ViewInterfaceHost* host);
    QV_ViewInterfaceHost* getHost() const { return host_; }
    // The audio manager the editor may call directly; null when it may not.
    virtual QV_AudioMan* getAudioMan() { return nullptr; }
    // The first copied record whose long name equals the name cut before its first '/'.
    QV_ModuleInfo* findModuleByName(const char* name) override;
    // Parameters per owning module (not internal, style among `styles`); returns the total.
    int countParametersByStyle(std::vector<int>& perModule, const std::vector<int>& styles);
    // Sets or clears the active flag of the module and its child modules.
    void setModuleActive(const char* name, bool active);
    void setModuleActiveByName(const char* name, bool active);
    bool isModuleActive(const char* name);
    // Pushes the current value of every parameter of the module (-1: of every module) to its bound controls.
    void refreshModuleControls(int module, bool withChildren) override;
    // Editor -> engine. Formats send to their engine first; the base reflects the value to the controls. For a
    // text or binary parameter the value points to its bytes.
    void view_setParameter(int index, const void* value) override;
    // Engine or host -> editor: the controls bound to the parameter take the value.
    virtual void extern_setParameter(int index, const float* value, bool automatable);
    virtual bool handleHostParameterEvent(int index, int code) {
        (void)index;
        (void)code;
        return false;
    }
    // Where the parameter's current value lives (a float, or the bytes of a text parameter); null when unknown.
    virtual void* getParameterValue(int32_t index) {
        (void)index;
        return nullptr;
    }
    // The engine's own value texts; the base has none.
    virtual QV_ValueString formatValueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                               int flags);
    virtual QV_ValueString formatAlternativeValueToString(QV_View_Interface* provider, int32_t index,
                                                          QV_ValueVariant value, int32_t converter, int flags);
    virtual void gesture(int index, bool begin) {
        (void)index;
        (void)begin;
    }
    // Binds a control's port to the parameter (connect false: only unbinds it); false when all 16 slots are taken.
    virtual bool connect(QV_ParameterPort* port, int32_t index, bool connect);
    void scanUnconnectedParameters();
    bool isParameterConnected(int32_t index) const;

    // --- Meta parameters and modulators.
    int beginMetaParameterList();
    int getNumMetaSlots() const { return numMetaSlots_; }
    // The long name of the next meta parameter after the cursor, wrapping; "NoMeta" after a round without one.
    const char* nextMetaParameterName();
    // Assigns `target` to the meta's slot (slot -1: toggles it off where it is, else the lowest free slot).
    virtual void assignMetaTarget(int meta, int target, int slot);
    // The meta's target in that slot (both from 0); -1 when the pseudo-parameter is absent.
    int getMetaTarget(int meta, int slot);
    void setParameterLocked(QV_ParameterInfo* record, bool locked);
    // One 32-byte value text per integer of the record's range and a zero byte after them; free it with
    // QV_STD::memFree.
    char* createValueNameList(const QV_ParameterInfo* record);
    void createModulatorList(const QV_ParameterInfo* record);
    virtual const char* getModulatorList() const { return modSourceString_; }
    int getNumModulators() const { return numModulators_; }
    void updateModulatorUsage(bool force, int arg);
    bool affectsModulationDisplay(const QV_ParameterInfo* record) const;

    // --- Plug-in information and pages.
    void getPluginInfo(void* out) override { (void)out; }
    virtual void* getNativeView() { return nullptr; }
    void selectPage(int page);
    // A format reports the preset name to its host and asks for a control refresh.
    virtual void nativePresetChanged(const char* name) { (void)name; }

    // --- Presets and state.
    // After a preset change: hands the preset named in the engine state to the "Presets" list when its current
    // name says nothing ("..."). The base always answers false; formats report to their host as well.
    virtual bool presentPresetChanged();
    // The engine's state of the whole patch ("Presets") or of one module.
    std::vector<uint8_t> getStateInfo(const char* moduleName) override;
    // Hands a state to the engine: "Presets" replaces the whole patch, any other name one module's settings.
    void setStateInfo(const void* data, int length, const char* moduleName, int flag) override = 0;
    void resetMidiLearn();
    ModulePresetList* createModulePresetList(const std::string& moduleName, const std::string& subName, int kind,
                                             size_t nameCapacity);
    std::string getTuningListName(const QV_ParameterInfo* record);
    ModulePresetList* findModulePresetList(const std::string& name) const;
    // Changes whenever a preset list is added or removed; never zero.
    uint64_t presetListsStamp() const { return modulePresetLists_.stamp(); }
    // The host format's file extension, without its dot.
    std::string getPresetExtension() override { return presetExtension_; }
    void setSelectedModule(const char* name, int value);
    int getSelectedModuleIndex() const { return selectedModuleIndex_; }
    const std::string& getSelectedModuleName() const { return selectedModuleName_; }
    int getSelectedModuleValue() const { return selectedModuleValue_; }
    virtual std::vector<uint8_t> getStateData() { return {}; }
    // The patch as an XML text of property values; empty when a mapped parameter is missing.
    virtual std::vector<char> exportPatchXML();
    void setInterfaceMode(int mode) { interfaceMode_ = mode; }
    int getInterfaceMode() const { return interfaceMode_; }
    virtual int reservedQuery() { return 0; }
    // Releases the interface's preset lists, newest first; they hang on the view manager, so this comes before
    // the view manager is deleted.
    void releaseAttachments();
    virtual void flushParameterChanges() {}
    // The host names the current preset.
    virtual void externSetPresetName(const char* name) { (void)name; }

    // --- Without a slot.
    // The module's parameter of that short name or alias (case matters); null when there is none.
    virtual QV_ParameterInfo* findParameter(const char* module, const char* name);
    QV_ParameterInfo* findParameterInModule(int module, const char* name);
    using ConnectedControls = std::vector<std::pair<QV_ViewControl*, const QV_PortDescriptor*>>;
    ConnectedControls getConnectedControls(int index, bool automatable);
    // The same without allocating: fills `out` (at most 16 entries) and returns the count.
    int getConnectedControls(int index, bool automatable, std::pair<QV_ViewControl*, const QV_PortDescriptor*>* out);
    void handleLedAndPage(int index, const float* value);
    // Sends the text cut to the parameter's capacity (its maximum, at least 1 byte) and terminated.
    void sendStringParameter(const QV_ParameterInfo* record, const std::string& text);
    void setStringParameter(int index, const std::string& text);
    // Nothing happens when the module has no such parameter.
    void setStringParameterByName(const char* module, const char* name, const std::string& text) override;
    // The text of a string parameter; none when the module has no such parameter.
    std::optional<std::string> getStringParameter(const char* module, const char* name) override;
    // The current value of a number parameter; none when the module has no such parameter.
    std::optional<float> getNumberParameter(const char* module, const char* name) override;
    // The "Do Not Save Instance" pseudo-parameter: 1 while a preset file is written from the state.
    void setInstanceParameter(bool on) override;
    int findModulatorIndex(const char* name, const int* index) const;
    void refreshPresetListsByModule(const std::string& moduleName);
    QV_ModMatrixList* getModMatrixList();

    // The domain folder of a patch world: the product's folder of the kind (kind 2: the module's folder) in the
    // domain, created when missing, as a library folder named domainName that cannot be dragged. Null, with a log
    // line, when there is no such folder.
    static std::unique_ptr<PresetDBFolder> scanPresetFolders(int kind, int domain, const char* domainName,
                                                             const std::string& maker, const std::string& product,
                                                             const std::string& subProduct,
                                                             const std::string& moduleTypeName);

    // --- What the editor and the save road ask besides. The defaults suit an interface without a host format.
    // Called while the editor closes, before its undo history goes.
    virtual void editorClosing() {}
    // The format presets are saved and converted in, as the preset saver chose it: 0 the host's own preset format,
    // 3 NKS, 45 rack-extension patch, any other value the native format (the saver's 2 too: the engine's own format
    // parameter adds the comments). 1 until the saver chooses.
    int getSaveFormat() override { return saveFormat_; }
    void setSaveFormat(int format) { saveFormat_ = format; }
    // The whole state in the host's own preset format; empty when the interface has none.
    std::vector<uint8_t> getHostPresetData() override { return {}; }
    // The whole state as a rack-extension patch; empty when the interface has none.
    std::vector<uint8_t> getRepatchData() override { return {}; }
    // The row map of exportPatchXML; rows end at the first with an empty module name.
    struct PatchXMLRow {
        char module[8];
        char parameter[8];
        char property[32];
    };
    virtual const PatchXMLRow* getPatchXMLRows() const;
    std::recursive_mutex& getFormatMutex() { return formatMutex_; }

protected:
    // The format subclass fills these in its initialize before calling the base.
    int numModules_ = 0;
    QV_ModuleInfo* moduleInfo_ = nullptr;  // tracked allocation, freed by the base
    int numAutomatable_ = 0;
    int32_t* automatableTable_ = nullptr;  // owned by the format
    std::string presetExtension_ = "kfp";
    int saveFormat_ = 1;
    ModulePresetLists modulePresetLists_;

    int resolveParameterId(int index, bool automatable, const char* caller);
    QV_ParameterPort** slotsOf(int32_t index) const {
        return connectedPorts_ ? connectedPorts_ + size_t(index) * kSlotsPerParameter : nullptr;
    }

public:
    // --- What the view manager's input dispatch and commands ask (defaults for an interface without engine).
    // The host may take presses on its published parameters first; true when it took this one.
    virtual bool handleHostMouseDown(int32_t parameterId, uint32_t modifiers) {
        (void)parameterId;
        (void)modifiers;
        return false;
    }

private:
    static constexpr int kInboxMessages = 64;
    static constexpr int kMaxValueNames = 10000;
    void dispatchCom(const char* text);

    QV_ViewInterfaceHost* host_ = nullptr;
    QV_ParameterPort** connectedPorts_ = nullptr;
    int32_t numConnectedParameters_ = 0;
    int* firstParameterOfModule_ = nullptr;
    int* parametersOfModule_ = nullptr;  // how many records each module has, to end a search early
    int numIndexedModules_ = 0;
    int selectedModuleIndex_ = -1;
    std::string selectedModuleName_;
    int selectedModuleValue_ = 0;
    int interfaceMode_ = 1;
    int numMetaParameters_ = 0;
    int numMetaSlots_ = 0;
    int metaCursor_ = 0;
    int numModulators_ = 0;
    char* modSourceString_ = nullptr;
    int modUsage1Parameter_ = 0;
    int modUsage2Parameter_ = 0;
    uint32_t lastModUsage1_ = kInitialModUsage;
    uint32_t lastModUsage2_ = kInitialModUsage;
    int ledParameter_ = -1;
    int pageParameter_ = -1;
    int pagesOnParameter_ = -1;
    const char* currentComSubject_ = nullptr;
    const char* currentComPayload_ = nullptr;
    bool polling_ = false;
    // The message queue's two records, found by name once per parameter table (initialize() forgets them).
    const QV_ParameterInfo* comQueued_ = nullptr;
    const QV_ParameterInfo* comTransmit_ = nullptr;
    std::vector<char> inbox_;  // messages copied out of the engine's ring, handed out after the lock is released
    std::recursive_mutex formatMutex_;
    QV_ModMatrixList* modMatrixList_ = nullptr;

    friend class QV_View_InterfaceTestAccess;
};
