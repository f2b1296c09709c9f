#pragma once
// The editor's preferences page: a scrolling table of the editor preferences, one row per preference with its
// name and value, the rows gathered under group headers. Clicking a value offers the preference's allowed values;
// choosing one stores it (writing the preference file) and applies a few keys to the editor at once. The GUI
// script decides through the control's properties which preferences appear, under which group and with which
// display texts. The header height, the row gaps and the row height are shared by every table of the process.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_FontControl.h"

struct QV_PreferenceEntry;

class QV_View_PreferencesMenu : public QV_FontControl {
public:
    enum Colour {
        kBackground,
        kBorder,
        kText,
        kBackgroundScrollPane,
        kBorderScrollPane,
        kScrollbarBG,
        kScrollbarHandle,
        kHeaderTextColour,
        kHeaderColour,
        kPropertyNameColour,
        kColourCount
    };
    enum Graphic { kScrollUp, kScrollDown, kExpand, kGraphicCount };
    static constexpr int32_t kValueItem = 0x10005;
    static constexpr size_t kNameCut = 30;

    // One row: a preference of the store and the name it is shown with (the script's display name, else its key).
    struct Row {
        QV_PreferenceEntry* entry = nullptr;
        std::string shownName;
        bool renamed = false;
    };
    class PreferencesMenuGroup {
    public:
        virtual ~PreferencesMenuGroup() = default;
        std::string name;                       // at most 31 characters
        std::vector<std::string> collected;     // the preference groups it lists
        std::vector<Row> rows;
        int32_t reserved = 0;
        bool expanded = true;
        QV_Rect expandButton{0, 0, 0, 0};       // in window coordinates, set when drawn
    };
    struct ValueCell {
        QV_Rect rect;  // relative to the control
        QV_PreferenceEntry* entry;
    };
    // The scroll column's parts, relative to the control.
    struct ScrollColumn {
        float x = 0, width = 0;
        float trackTop = 0, trackLength = 0;
        float innerTop = 0, innerLength = 0;
        float handleTop = 0, handleLength = 0;
        float downTop = 0;
    };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PreferencesMenu(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PreferencesMenu() override;

    const char* getTypeName() const override { return "PreferencesMenu"; }
    int getAttributeNames(QV_View_Property* out) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    virtual void refresh() { redraw(); }
    virtual bool isGroupIgnored(const char* groupName) const;
    virtual bool isPreferenceIgnored(const char* key) const;
    virtual void setPreferenceDisplayName(const std::string& key, const std::string& text);
    virtual void setValueDisplayName(const std::string& key, const std::string& value, const std::string& text);

    // Rebuilds the shown groups from the preference store (each time the control is shown).
    void rebuildGroups();
    // The width, the column, the process-wide row height and the scroll range from the style values.
    void updateGeometry();
    float contentHeight() const;
    // The lowest scroll offset (0 when everything fits).
    float minimumScrollOffset() const;
    ScrollColumn scrollColumn() const;
    // The text a value is shown with: its display name for the key, else for "All", else the value itself.
    std::string valueText(const QV_PreferenceEntry& entry, const std::string& value) const;

    const std::vector<std::unique_ptr<PreferencesMenuGroup>>& getGroups() const { return groups_; }
    const std::vector<ValueCell>& getValueCells() const { return valueCells_; }
    float getScrollOffset() const { return scrollOffset_; }
    void setScrollOffset(float offset) { scrollOffset_ = offset; }
    const QV_Rect& getColumn() const { return column_; }
    static float getRowHeight() { return rowHeight_; }

private:
    struct DisplayName {
        std::string key, text;
    };
    struct ValueName {
        std::string key, value, text;
    };
    void clampScroll();
    void chooseValue(const char* text, int index);
    void openValueMenu(vecT<float> point, QV_PreferenceEntry* entry);
    bool editorFitsAt(float scale);
    // The place of the value the row shows among its allowed values, -1 when it is none of them. The theme row
    // shows the theme on show, which the theme switch or the instance's own theme may have chosen; the editor size
    // row the size in use.
    int currentValueIndex(const QV_PreferenceEntry& entry) const;
    // Whether a drawing shows the base latency row, which the info label explains.
    bool showsLatencyRow() const;
    void drawGroupHeader(QV_Context* context, PreferencesMenuGroup& group, float y);
    void drawRow(QV_Context* context, const Row& row, float y, QV_ViewControl* infoLabel);
    void drawScrollColumn(QV_Context* context, const ScrollColumn& column);
    QV_Colour* colourOr(int slot, const char* fallback) const;

    std::vector<std::unique_ptr<PreferencesMenuGroup>> definitions_;
    std::vector<std::unique_ptr<PreferencesMenuGroup>> groups_;
    QV_Rect column_{0, 0, 0, 0};
    float scrollOffset_ = 0.0f;
    float scrollHeight_ = 0.0f;
    float grabOffset_ = 0.0f;

    float headerWidth_ = 200.0f;
    float headerFontSize_ = 10.0f;
    int32_t padding_ = 1;
    int32_t headerTextVOffset_ = 0;
    int32_t nameTextAlignment_ = 0;
    int32_t headerTextAlignment_ = 0;
    int32_t valueTextAlignment_ = 0;
    float rowHeightFactor_ = 1.2f;
    float propertyNameOffsetX_ = 10.0f;
    float valueWidth_ = 100.0f;
    float propertyNameWidth_ = 100.0f;
    float scrollbarOffsetX_ = 0.0f;
    float scrollbarWidth_ = 15.0f;
    float expandButtonSizeFactor_ = 1.0f;
    float scrollSpeed_ = 10.0f;
    bool showExpandButtons_ = false;
    float underlineLength_ = 0.0f;
    float underlineOffsetY_ = 0.0f;
    float underlineWidth_ = 2.0f;
    int32_t storedStyleA_ = 1;
    int32_t storedStyleB_ = 1;
    float displayTextSize_ = 9.0f;

    std::vector<ValueCell> valueCells_;
    QV_PreferenceEntry* currentEditPref_ = nullptr;
    std::vector<DisplayName> preferenceNames_;
    std::vector<ValueName> valueNames_;
    std::vector<std::string> groupIgnoreList_;
    std::vector<std::string> preferenceIgnoreList_;
    bool dragging_ = false;
    vecT<float> lastMouseDown_{0, 0};
    std::string infoLabelName_ = "PreferencesMenuInfo";
    uint8_t overlayState_[3] = {};

    static float headerHeight_;
    static float gapYRow_;
    static float gapXColumn_;
    static float rowHeight_;
};
