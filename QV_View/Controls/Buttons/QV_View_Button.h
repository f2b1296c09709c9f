#pragma once
// The editor's general push and on/off button ("Button On-Off"): it switches a parameter between the minimum and
// its on-value, mirrors that onto a second parameter, leads or follows a button group (a master and the buttons
// naming it), shows and hides a client pane, holds a momentary press for a few timer ticks, runs one of the
// editor's numbered commands and runs the button actions bound to it. Edit menus: QV_View_Button_EditMenu.cpp.
#include <boost/filesystem/path.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Buttons/View_ButtonActionClient.h"
#include "QV_View/Input/QV_ControlDelegates.h"

class QV_View_Pane;
namespace QV::Copy {
class Session;
}

class QV_View_Button : public QV_ViewControl, public View_ButtonActionClient, public QV_DelegateHolder {
public:
    static constexpr int kLabelSize = 128;
    static constexpr int kValueNameSize = 32;
    // Indexes of the value table.
    enum ValueIndex : unsigned { kMinimum = 0, kMaximum = 1, kDefault = 2, kCurrent = 3, kOnValue = 4 };
    // A momentary press shows the on state for at least this many timer ticks.
    static constexpr int kPushTicks = 3;
    // Edit-menu codes: item << 16 | kind.
    static constexpr int kActionKind = 5;
    static constexpr int kPaneKind = 16;
    static constexpr int kViewManActionCode = (1 << 16) | kActionKind;
    static constexpr int kPushOnlyCode = (100 << 16) | kActionKind;
    static constexpr int kAttachPaneCode = kPaneKind;
    static constexpr int kValueToStringCode = (1 << 16) | kPaneKind;
    // Codes the button handles itself besides the editor's commands.
    static constexpr uint32_t kLinkAction = ('_' << 24) | ('l' << 16) | ('n' << 8) | 'k';
    static constexpr uint32_t kWebAction = ('_' << 24) | ('w' << 16) | ('e' << 8) | 'b';
    static constexpr uint32_t kReturnAtOnceAction = 134;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Button(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Button() override;

    // The name the action client reports: the control's name.
    virtual const char* getControlName() const { return getName(); }
    const char* getClientName() const override { return getControlName(); }

    // Both labels take the text (at most 127 bytes, cut at a character boundary), push only the low byte.
    void setLabel(int actionId, const char* text, unsigned pushOnly);
    // Current value = value table[index]; other indexes change nothing.
    void setValueIndex(unsigned index);
    // Current value equals the maximum (drawing and toggling compare with the on-value instead).
    bool isOn() const;
    using QV_ViewControl::showValueHint;
    // Info record 0 with the parameter's name and the current value's name; nothing without names.
    void showValueHint();

    // --- Control base.
    const char* getTypeName() const override { return "Button On-Off"; }
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    void draw(QV_Context* context) override;
    QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) override;
    bool isMidiLearnable() const override { return true; }
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    // --- Edit menus (QV_View_Button_EditMenu.cpp).
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // One entry per editor command, in the editor's table order, never ticked.
    void addOldActionsEditMenu(QV_Menu::Menu* menu);
    // --- Help menu of the web button (QV_View_Button_HelpMenu.cpp).
    static constexpr int kFirstHelpCommand = 616;
    static constexpr int kLastHelpCommand = 627;
    // Opens the help menu at the point (Shift adds the build-information copies); answers false.
    bool performContextMenu(vecT<float> point, uint32_t modifiers);
    // The user guide in the product's documentation folder: the plug-in's own file, else the only file whose path
    // contains "user guide.pdf".
    std::optional<boost::filesystem::path> findUserGuide() const;
    static void copyTextToClipboard(QV::Copy::Session* session, const std::string& text);
    // "product: .. plugin: .. version: a.b.c branch: HEAD hash: short (full)".
    std::string buildInformation() const;
    // A numbered help command (616 to 627) of a context menu; whether it is fully handled here.
    bool performHelpCommand(int entry, bool chosen, QV_MenuItemRecord* item);

    // --- State.
    float getValueAt(ValueIndex index) const { return values_[index]; }
    void setOnValue(float value) { values_[kOnValue] = value; }
    const char* getOnLabel() const { return onLabel_; }
    const char* getOffLabel() const { return offLabel_; }
    bool isPushOnly() const { return pushOnly_ != 0; }
    uint32_t getActionId() const { return actionId_; }
    void setActionId(uint32_t id) { actionId_ = id; }
    QV_ViewControl* getClientPane() const { return clientPane_; }
    void setClientPane(QV_ViewControl* pane) { clientPane_ = pane; }
    QV_View_Button* getMaster() const { return master_; }
    void setMaster(QV_View_Button* master) { master_ = master; }
    bool isMasterButton() const { return isMaster_; }
    void setIsMaster(bool master) { isMaster_ = master; }
    int getPushCountdown() const { return pushCountdown_; }
    const std::vector<std::array<char, kValueNameSize>>& getValueNameCells() const { return valueNames_; }
    // Drawing's test: the current value equals the on-value.
    bool isShownOn() const { return values_[kCurrent] == values_[kOnValue]; }

    void forgetDelegate(const QV_ControlDelegateBase* gone) override { QV_clearDelegateIf(menuDelegate, gone); }

    // Asked first on every press; not owned.
    QV_View_MenuDelegate* menuDelegate = nullptr;
    int32_t horizontalAlignment = 1;
    int32_t verticalAlignment = 1;
    float fontSize = 9.0f;
    float textVerticalOffset = -2.0f;

private:
    void sendValue(int port, float value);
    void copyHelpText(const std::string& text);
    void openHelpAddress(const char* address);
    void openMakerSite();
    void installSoundset();
    void sendMinimumOnRelease();
    // A value of 0 hides the pane on all layers, any other shows it (re-ordered among the overlays by its level).
    void paneFollowsValue(float value);
    void followClientPane();
    void rebuildValueNames(QV_ParameterInfo* parameter);
    // Port 0's converter is unset or the generic one.
    bool usesGenericConverter();

    // Minimum, maximum, default, current value, on-value.
    float values_[5] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    char offLabel_[kLabelSize] = "Off";
    char onLabel_[kLabelSize] = "On";
    int32_t pushOnly_ = 0;
    uint32_t actionId_ = 0;
    QV_ViewControl* clientPane_ = nullptr;
    bool isMaster_ = false;
    QV_View_Button* master_ = nullptr;
    int32_t pushCountdown_ = 0;
    bool paneSeenVisible_ = false;
    std::vector<std::array<char, kValueNameSize>> valueNames_;
};
