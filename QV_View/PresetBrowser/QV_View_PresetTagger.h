#pragma once
// A grid of tag cells for one tag group of the preset library: a cell is lit while the current preset carries its
// tag, and a click sets or removes that tag on the current preset in the library. The group comes from the
// parameter bound to the port ("MetaCat", "MetaF", "MetaCha"), whose text also tells which tags are set. Three
// layouts by the group's shape: flat columns, pairs of opposite tags, and two levels (child groups on the left,
// the chosen child's further tags on the right, an arrow between them). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_FontControl.h"

namespace QV_Tags {
class Description;
struct Group;
}  // namespace QV_Tags
class ModulePresetList;
class QV_Colour;

class QV_View_PresetTagger : public QV_FontControl {
public:
    enum Colour { kBackground, kBorder, kText, kBackSelect, kTextSelect, kColourCount };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_PresetTagger(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_PresetTagger() override;

    const char* getTypeName() const override { return "PresetTagger"; }
    // An empty name shows nothing; nothing changes while there is no preset library.
    virtual void setTagGroup(const std::string& groupName);

    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    int getAttributeNames(QV_View_Property* out) override;

    // Column 1 is the right column of the two-level layout; elsewhere the column comes from the index.
    QV_Rect getCellRect(int column, int index) const;
    // The text of a first-column cell.
    std::string getCellText(int index) const;
    // Takes the tag back from the grid and tells the user the library refused it.
    void refuseTag(int64_t tagID);

    const QV_Tags::Group* getGroup() const { return group; }
    bool isTwoLevel() const { return twoLevel; }
    int getRows() const { return rows; }
    int getSelectedChild() const { return selectedChild; }
    const std::vector<int64_t>& getShownTags() const { return shownTags; }

private:
    ModulePresetList* presetList() const;
    QV_Tags::Description* tagDescription() const;
    int firstColumnCount() const;
    // The tag of a first-column cell; -1 for a cell without one.
    int64_t cellTag(int index) const;
    const QV_Tags::Group* selectedChildGroup() const;
    bool isShown(int64_t tagID) const;
    void show(int64_t tagID);
    void unshow(int64_t tagID);
    // Removes the selected child's further tags from the grid and the preset; answers how many were set.
    int clearSubTags(ModulePresetList* list, int mode);
    void clickFirstColumn(int index, ModulePresetList* list);
    void clickSubTag(int index, ModulePresetList* list);
    void resolvePalette();
    void drawCell(QV_Context* context, const QV_Rect& rect, const std::string& text, bool set);
    void setOnPreset(ModulePresetList* list, int64_t tagID);
    void removeFromPreset(ModulePresetList* list, int64_t tagID, int mode);

    const QV_Tags::Group* group = nullptr;
    bool twoLevel = false;
    int32_t rows = 10;
    float arrowWidth = 20.0f;
    int selectedChild = -1;
    std::vector<int64_t> shownTags;
    std::vector<int64_t> columnTags;
    struct Palette {
        QV_Colour* background = nullptr;
        QV_Colour* border = nullptr;
        QV_Colour* text = nullptr;
        QV_Colour* backSelect = nullptr;
        QV_Colour* textSelect = nullptr;
    } palette;
    // Set during a click, so that the preset's id is read once.
    bool hasPreset = false;
    int64_t presetID = 0;
};
