#pragma once
// The editor's status display: the loaded preset's name in a large font; the info record the editor posted for a
// control, while the pointer rests on the control whose hover or gesture posted it and for a while after that or
// after a control moved; the progress of a long operation; the hover texts of a drag or a button.
// A click opens the current folder's presets and "init"; a Control-click the MIDI controller, output channel and
// engine version options. It offers buttons the actions that reset the plug-in to the init patch, and loads a preset
// file dropped on it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Text/QV_FontControl.h"

namespace QV_DisplayInfo {
class Progress;
}

// The longest prefix every one of the texts shares; empty for none.
std::string QV_commonPrefix(const std::vector<std::string_view>& texts);

class ModulePresetList;

class QV_View_InfoDisplay : public QV_FontControl,
                            public View_AbstractButtonActionProvider,
                            public QV_DragDrop::Receiver {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using NameCell = char[32];
    enum Port { kVersionPort = 0, kMidiLearnModePort = 1, kMidiLearnTypePort = 2, kPagesPort = 3 };
    static constexpr int kInfoTicks = 100;
    static constexpr int kPresetQuietTicks = 10;
    static constexpr int kVersionPollTicks = 50;
    static constexpr int kProgressHoldSeconds = 6;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_InfoDisplay(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_InfoDisplay() override;

    const char* getTypeName() const override { return "InfoDisplay"; }
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getTypeName(); }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void outputProperties(FILE* file) override;
    int getAttributeNames(QV_View_Property* out) override;
    // One preset file of the patch list's kinds: loaded, or copied into the selected folder first when the drag
    // asks for a copy. Drags of another product or module kind are refused.
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;

    // Loads the init patch as the state of the presets, with an undo step "preset".
    void initPluginState();
    // The time source of the progress hold; the system's steady clock unless replaced.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Who the init patch names as its author; empty leaves the author out. The login name unless replaced.
    void setUserNameSource(std::function<std::string()> source) { userName_ = std::move(source); }

    const std::string& getPresetName() const { return presetName; }
    bool isShowingRecord() const { return infoTicks > 0; }
    int32_t getShownRecord() const { return shownRecord; }
    int32_t getInfoTypeMask() const { return infoTypeMask; }
    float getNameScale() const { return nameScale; }
    bool hasProgress() const { return progress != nullptr; }
    const std::vector<std::string>& getVersionModeNames() const { return versionModeNames; }

    char title[32] = {};
    std::string presetName;
    bool presetNameChanged = false;
    float nameScale = 1.0f;
    int32_t infoTypeMask = 0xFFFF;
    int32_t shownRecord = 1;
    bool channelInfo = false;
    int32_t versionMax = 0;
    int32_t versionValue = 0;
    int32_t versionPoll = 0;
    int32_t presetQuiet = kPresetQuietTicks;
    int32_t infoTicks = 10;
    float bigFontScale = 2.4f;
    float topOffset = 0.05f;
    float bottomOffset = 0.5f;
    float bigOffset = -0.1f;
    bool middleGuide = false;
    std::string hoverTitle;
    std::string hoverSubtitle;

private:
    void passOn(QV_Object* sender, uint32_t type, int32_t argument, void* data);
    int32_t readPortInteger(int port);
    void pollProgress();
    void drawPresetName(QV_Context* context);
    // The largest of the name scales (big, between, normal) at which the name fits the display's width.
    float fittingNameScale(QV_Context* context, const std::string& name);
    void drawCentredName(QV_Context* context, const std::string& name, float scale);
    void drawInfoRecord(QV_Context* context);
    void addMidiMenu(QV_Menu::Menu& menu);
    void addChannelMenu(QV_Menu::Menu& menu);
    void addVersionMenu(QV_Menu::Menu& menu);
    // Sets an engine parameter of "PCore" by name.
    void setCoreParameter(const char* name, float value);
    std::string currentUserName();
    // The patch list when drops may use it: its library ready and the library not blocked.
    ModulePresetList* dropTargetList();

    std::vector<std::string> versionModeNames;
    std::vector<std::string> midiLearnModeNames;
    std::shared_ptr<QV_DisplayInfo::Progress> progress;
    std::string progressText;
    float progressPercent = 0.0f;
    int32_t progressSteps = 0;
    int32_t progressStep = 0;
    std::chrono::steady_clock::time_point progressDoneSince{};
    bool progressDone = false;
    Clock clock_;
    std::function<std::string()> userName_;
};
