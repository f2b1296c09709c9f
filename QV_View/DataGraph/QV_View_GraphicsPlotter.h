#pragma once
// Shows a scene the engine publishes: up to 16 placed pictures, each one of the control's 20 graphic slots at a
// position, scale and opacity the engine sets. Redraws when the engine marks the scene changed.
#include <cstddef>
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

// The engine's scene record (machine order).
struct QV_SceneItem {
    float x;  // centre, 0 left .. 1 right
    float y;  // centre, 0 top .. 1 bottom
    uint32_t graphic;
    float alpha;
    float scale;
};
struct QV_SceneRecord {
    static constexpr int kMaxItems = 16;
    QV_SceneItem items[kMaxItems];
    uint64_t itemCount;
    uint8_t changed;
};
static_assert(sizeof(QV_SceneItem) == 20 && offsetof(QV_SceneRecord, itemCount) == 320 &&
                  offsetof(QV_SceneRecord, changed) == 328,
              "the engine's scene layout");

class QV_View_GraphicsPlotter : public QV_ViewControl {
public:
    static constexpr int kGraphicSlots = 20;

    QV_View_GraphicsPlotter(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "GraphicsScene"; }
    void draw(QV_Context* context) override;
    void timer() override;
};
