#pragma once
// A small marker for documenting the editor: it draws one graphic, and a click writes an HTML image map of its
// parent view to the log, in which every hotspot of the editor is a positioned link with a tooltip container.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_Hotspot : public QV_ViewControl {
public:
    // Where the page's images are looked for, relative to the page.
    static constexpr const char* kImageFolder = "hotspots/";

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Hotspot(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Hotspot"; }
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
};
