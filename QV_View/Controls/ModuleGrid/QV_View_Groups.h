#pragma once
// Up to four named groups of the module grid's modules, shown as a stack of group views: one click selects a
// group's modules in the grid, a second click clears the selection, and a multi-selection that forms no group yet
// shows a temporary entry that turns it into a group. The groups live in a binary engine parameter as a CBOR
// document, so they are saved with the patch. Editor thread only; the parameter's value is handed to it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "QV_View/Input/QV_ControlDelegates.h"

namespace QV_View_Groups {

struct Group {
    std::string name;
    std::vector<std::string> elements;
    bool isEmpty() const { return elements.empty(); }
    void clear() {
        name.clear();
        elements.clear();
    }
};

// What the module grid does for the groups view.
class SelectionDelegate {
public:
    // Makes exactly these modules the grid's selection; an empty list clears it.
    virtual void selectModules(const std::vector<std::string>& moduleNames) = 0;
    virtual void selectionDelegateNotice() {}
    // The groups changed under the grid: it reports its selection again.
    virtual void groupsChanged() = 0;

protected:
    ~SelectionDelegate() = default;
};

class Control : public QV_View_StackedRack, public QV_TextInputDelegate, public QV_View_MouseDelegate {
public:
    static constexpr int kBlockBytes = 512;
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr size_t kMaxElements = 64;
    static constexpr int kNameFieldLength = 12;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    Control(QV_ControlHost* host, const QV_Rect& bounds);
    ~Control() override;

    const char* getTypeName() const override { return "Groups"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void setParameterValue(int port, const void* value) override;
    void draw(QV_Context* context) override;
    std::string_view extractItemName(const char* name, size_t length) override;
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                   uint32_t modifiers) override;
    void textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) override;
    bool mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) override;
    bool mouseDelegate_mouseDrag(QV_ViewControl* control, vecT<float> point) override;
    void mouseDelegate_mouseUp(QV_ViewControl* control, vecT<float> point) override;

    // Called by the grid whenever its selection changes.
    void updateToSelection(const std::vector<std::string>& selection);
    // Called by the grid when a module leaves it.
    void removeElementFromAllGroups(const std::string& moduleName);

    void connectSubViews();
    void updateGroupViewNames();
    bool groupsToAudioMan();
    bool handleMouseAction(QV_ViewControl* control, vecT<float> point, uint32_t modifiers);
    Group* groupFromControl(const QV_ViewControl* control);
    // maxGroups stands for the temporary group.
    std::optional<int> groupIndexFromControl(const QV_ViewControl* control);
    void assignTmpToGroup(int index);
    void deleteGroup(int index);
    std::string makeNewGroupName() const;
    std::vector<std::string> getItemNames() const;
    void resetGroupButtons();

    // The stored block of the groups (S bytes: CBOR, zeros, the CBOR length little-endian in the last four);
    // nullopt when the document needs more than S - 4 bytes.
    static std::optional<std::vector<uint8_t>> encodeBlock(const std::vector<Group>& groups, size_t blockBytes);
    // The groups of a block; throws std::exception on a malformed one. An empty result for length 0.
    static std::vector<Group> decodeBlock(const uint8_t* block, size_t blockBytes);

    std::vector<Group> groups;
    int32_t maxGroups = 4;
    Group tmpGroup;
    SelectionDelegate* selectionDelegate = nullptr;
    bool storing = false;

private:
    // The first child (in child order) that belongs to the group of that index.
    QV_ViewControl* firstChildOfGroup(int index);
    void setButtonsOf(QV_ViewControl* view, unsigned valueIndex);
    void clearAllGroups();
    int blockBytes();
};

}  // namespace QV_View_Groups
