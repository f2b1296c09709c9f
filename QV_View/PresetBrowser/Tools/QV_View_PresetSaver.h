#pragma once
// The small save button of the editor. Unbound ("MPreset" free) it saves the whole patch through a dialog, saves
// over the current preset with Command and opens the format menu with Control. Bound to a module's preset-name
// parameter (or the tuning parameter) it shows that module's preset, opens the module's presets in the browser
// panes or its options menu, and takes dropped preset files. It keeps no preset list: each step looks the list
// up by name. Main thread only.
#include <cstdint>
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Text/QV_FontControl.h"

class ModulePresetList;
struct QV_ModuleInfo;

class QV_View_PresetSaver : public QV_FontControl,
                            public QV_DragDrop::Receiver,
                            public QV_PresetNameShower,
                            public virtual View_AbstractButtonActionProvider {
public:
    enum Colour { kBackground, kBorder, kText, kBackgroundHilite, kTextHilite, kColourCount };
    enum Port { kPresetPort, kFormatPort, kLockablePort };
    static constexpr int kDisplayCapacity = 64;
    static constexpr int kAttachPaneCode = 16;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetSaver(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PresetSaver() override;

    const char* getTypeName() const override { return "PresetSaver"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    int getAttributeNames(QV_View_Property* out) override;

    // Button actions: the swaps of the module's like sub-modules.
    void getButtonActions(std::vector<View_ButtonAction*>& out) const override;
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getTypeName(); }

    // Drop target: one preset (or tuning) file of the list.
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    // Sends the name (cut to the parameter's maximum - 1 characters, at a whole character) to the engine on the
    // port; the engine's echo updates the display. False when the port has no parameter.
    bool showPresetNameOnPort(int port, const std::string& text);
    void showPresetName(int port, const std::string& name) override { showPresetNameOnPort(port, name); }

    // Drops control bytes other than tab, line feed and carriage return (each with a log line), then trims
    // white space at both ends.
    static std::string cleanName(const std::string& text);

    // Exchanges the settings of two modules; with remap, style-5 parameters that point at the modulation targets
    // of one module follow to the same position in the other's.
    static void swapModules(QV_ViewControl& control, const QV_ModuleInfo& a, const QV_ModuleInfo& b, bool undo,
                            bool remap);

    const std::string& getDisplayText() const { return displayText_; }
    const std::string& getListName() const { return listName_; }
    const std::string& getModuleShortName() const { return moduleShortName_; }
    QV_ViewControl* getClientPane() const { return clientPane_; }
    void setClientPane(QV_ViewControl* pane) { clientPane_ = pane; }
    // The view interface's save format, which the list's save and convert roads use too.
    int getPresetFormat() const;

private:
    bool moduleMode() { return getParamInfo(kPresetPort) != nullptr; }
    ModulePresetList* currentList();
    int presetOptionsMenu(vecT<float> point);
    int moduleOptionsMenu(vecT<float> point);
    void moduleClick();
    void copy();
    void paste();
    void showInFileViewer();
    void saveKFPPatch();
    void saveNativePatch();
    void saveModule();
    void setPresetFormat(int format);
    QV_ViewControl* findNamed(const char* name);
    void rebuildSwapActions();

    QV_ViewControl* clientPane_ = nullptr;
    std::string listName_ = "Presets";
    std::string moduleShortName_;
    std::string displayText_ = ".!.";
    int32_t textAlignment_ = 1;
    int32_t textVAlignment_ = 1;
    bool openBrowserOption_ = true;
    bool canCopyPaste_ = true;
    bool canSave_ = true;
    int32_t lastSwapParameterId_ = -1;
};
