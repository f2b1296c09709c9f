#pragma once
// A title strip with an optional disclosure triangle over one content control, its first child. The triangle
// collapses the header to its strip or expands it again; the header then sizes itself to the strip alone or the
// strip plus its content and asks the enclosing layout container for a new pass. Main thread only.
#include <cstdint>
#include <string>

#include "QV_Files/Clipboard/QV_UserDataMixIn.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_View_Header : public QV_FontControl,
                       public QV_Layout::ResizeSetable,
                       public QV_Layout::ILayouter,
                       public QV_UserDataMixIn,
                       public QV_DelegateHolder {
public:
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Header(QV_ControlHost* host, const QV_Rect& bounds);

    void setCollapsed(bool value);
    void setText(const std::string& title);
    virtual void clearText();
    void updateHeight();

    // Layouter: the content's own pass first, then the height.
    bool layout(QV_Context* context, const QV_Rect* clip) override;
    // Places the content under the strip.
    void relocate() override;

    const char* getTypeName() const override { return "Header"; }
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    bool wantsValueHint() override { return keyDelegate != nullptr; }
    void draw(QV_Context* context) override;
    int getAttributeNames(QV_View_Property* out) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;
    void forgetDelegate(const QV_ControlDelegateBase* gone) override;

    std::string text;
    std::string displayText;
    float titleHeight = 16.0f;
    int32_t textTruncation = 1;
    bool collapsed = false;
    int32_t renderStyle = 0;
    int32_t trianglePosition = 0;
    QV_EnflateListener* enflateListener = nullptr;
    QV_View_MenuDelegate* menuDelegate = nullptr;
    QV_View_KeyDelegate* keyDelegate = nullptr;

private:
    bool isInEditMode() const { return (editMode_ & kEditable) != 0; }
    QV_Layout::Base* parentLayout() const;
    // The square of the triangle, or false when there is none.
    bool triangleSquare(QV_Rect* square) const;
};
