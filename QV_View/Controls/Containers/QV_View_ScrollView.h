#pragma once
// A window of its own size onto one content control, its first child, scrolled along one axis by an embedded
// scroll bar, the wheel and animated scrolls that other controls ask for. The content is moved against the
// view's origin rather than drawn with an offset. Main thread only.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Containers/QV_ContentRect.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_View_ScrollView : public QV_ViewControl, public IContentRect, public QV_Layout::ResizeSetable {
public:
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ScrollView(QV_ControlHost* host, const QV_Rect& bounds);

    QV_Rect* getContentRect() override { return &contentRect; }
    // Starts an eased scroll from the current position to the target; the editor's animation manager steps it.
    void createScrollAnimator(int tag, float target);
    // Mode 1 gives a single content child the cross size of the content area, mode 2 the whole area.
    void updateContentRect(int mode);
    void placeContent();
    void contentResized();
    void initializeScroll();
    // After a script or inspector assignment of the attribute of that name.
    void attributeChanged(const char* name);
    float getScrollPosition() const { return scrollBar.getPosition(); }
    QV_Scrollbar& getScrollbar() { return scrollBar; }

    const char* getTypeName() const override { return "ScrollView"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    void draw(QV_Context* context) override;
    void drawOverlay(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void mouseWheelBegin() override { wheelActive_ = true; }
    void mouseWheelEnd() override { wheelActive_ = false; }
    void timer() override;
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;

    QV_Rect contentRect{};
    // The bar's four settings as the attributes hold them; applyBarSettings hands them to the bar.
    int32_t orientation = QV_Scrollbar::kVertical;
    int32_t visibility = QV_Scrollbar::kIfRequired;
    int32_t placement = QV_Scrollbar::kNextToView;
    int32_t handleStyle = QV_Scrollbar::kRounded;
    float scrollSize = 16.0f;
    vecT<float> origin{0.0f, 0.0f};
    bool hideOnInit = false;
    float wheelSpeed = 1.0f;

private:
    bool vertical() const { return orientation == QV_Scrollbar::kVertical; }
    // The first child when it is the only one.
    QV_ViewControl* singleContent() const;
    void fitContentRect();
    void applyBarSettings();
    void drawBar(QV_Context* context);

    QV_Scrollbar scrollBar{QV_Scrollbar::kVertical, QV_Scrollbar::kIfRequired, QV_Scrollbar::kNextToView,
                           QV_Scrollbar::kRounded};
};
