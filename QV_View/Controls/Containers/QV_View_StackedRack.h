#pragma once
// Lines up an ordered subset of its children, its members, along one axis with margins and a fixed gap. The
// owner names the members by item name; arriving and leaving members slide, the others move to their new places,
// the rack grows or shrinks along the axis to fit and keeps a single arrival in view inside a scroll view. A
// filter of item names hides members while it is on; a preference and an optional on/off button keep that state.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_ControlDelegates.h"

class IOnOffButton;

class QV_View_StackedRack : public QV_ViewControl, public QV_View_MenuDelegate {
public:
    enum AnimHint : int32_t { Default = 0, EnterLeft = 1, EnterRight = 2, EnterAbove = 3, EnterBelow = 4, Immediate = 5 };
    enum Direction : int32_t { kVertical = 0, kHorizontal = 1 };
    static constexpr int kFilterSize = 256;
    static constexpr int kFilterButtonCommand = 16;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_StackedRack(QV_ControlHost* host, const QV_Rect& bounds, int numPorts = 0,
                        const QV_PortDescriptor* ports = nullptr, bool wantsTimer = false);
    ~QV_View_StackedRack() override;

    // The item name a child's control name yields; derived racks use rules of their own.
    virtual std::string_view extractItemName(const char* name, size_t length);
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                   uint32_t modifiers) override;

    std::optional<std::string> setRackItems(const std::vector<std::string>& names, int32_t hint);
    QV_ViewControl* findMember(const char* text, size_t length);
    void layoutRack(const std::vector<QV_ViewControl*>& list, QV_ViewControl* focus, int32_t hint,
                    const std::vector<QV_ViewControl*>& added, const std::vector<QV_ViewControl*>& removed);
    void checkLayout();
    void forgetMembers();
    void scrollToMember(const char* itemName, size_t length);
    void parseFilter();
    void attachFilterButton(QV_ViewControl* button);

    const char* getTypeName() const override { return "StackedRack"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
        return false;
    }
    void mouseWheelBegin() override;
    void mouseWheelEnd() override;
    QV_ViewControl* getWheelTarget() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void drawOverlay(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* name) override;

    int32_t direction = kHorizontal;
    float marginLeft = 8.0f;
    float marginRight = 8.0f;
    float marginTop = 8.0f;
    float marginBottom = 8.0f;
    float subviewSpacing = 8.0f;
    bool scrollToStart = false;
    bool quietSelect = false;
    std::vector<QV_ViewControl*> members;
    std::vector<QV_ViewControl*> previousMembers;
    std::vector<std::string> itemNames;
    char filterText[kFilterSize] = {};
    // Owned copies: views into filterText would dangle when the text changes before the next parse.
    std::vector<std::string> filterNames;
    std::string preferenceKey;
    bool filterOn = false;
    QV_ViewControl* filterButton = nullptr;
    std::map<QV_ViewControl*, vecT<float>> targetPositions;

private:
    bool vertical() const { return direction == kVertical; }
    float along(const QV_Rect& rect) const { return vertical() ? rect.y : rect.x; }
    float sizeAlong(const QV_Rect& rect) const { return vertical() ? rect.h : rect.w; }
    void makePreferenceKey();
    void applyFilterState(bool on);
    void showFilterOnButton();
    // Leaves a filter button that is no longer in the editor's tree.
    IOnOffButton* liveFilterButton();
    QV_ViewControl* parentScrollTarget() const;

    bool preferenceDeclared_ = false;
    QV_PreferenceDescriptor preferenceItem_;
};
