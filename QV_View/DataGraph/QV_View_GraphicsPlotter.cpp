#include "QV_View/DataGraph/QV_View_GraphicsPlotter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kSceneStyles[] = {4};
const QV_PortDescriptor kScenePorts[] = {{0, "Scene", 1, kSceneStyles}};
const QV_ViewControl::SlotName kSceneColours[] = {"Background"};
// The slot names, one table for the process, written by every constructor as the control always did.
QV_ViewControl::SlotName gSceneGraphicNames[QV_View_GraphicsPlotter::kGraphicSlots];

// The engine writes the changed byte on its own thread while the editor clears it: both sides use atomic byte
// access on it.
// The bytes of a scene the engine must publish at least.
constexpr float kSceneBytes = float(offsetof(QV_SceneRecord, changed) + 1);

std::atomic_ref<uint8_t> sceneChanged(QV_SceneRecord& record) { return std::atomic_ref<uint8_t>(record.changed); }

}  // namespace

QV_View_GraphicsPlotter::QV_View_GraphicsPlotter(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    for (int i = 0; i < kGraphicSlots; ++i) std::snprintf(gSceneGraphicNames[i], sizeof gSceneGraphicNames[i], "Graphic %d", i + 1);
    initControl(0, 1, kScenePorts, 0, nullptr, 1, kSceneColours, kGraphicSlots, gSceneGraphicNames, true);
    setNumberedName("GraphicsScene");
}

QV_ViewControl* QV_View_GraphicsPlotter::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_GraphicsPlotter(host, bounds);
}

void QV_View_GraphicsPlotter::draw(QV_Context* context) {
    if (QV_Colour* background = getColour(0)) {
        context->setColour(background);
        context->fillRect(bounds_);
    }
    const QV_ParameterInfo* parameter = getParamInfo(0);
    auto* scene = parameter && parameter->maxValue >= kSceneBytes
                      ? static_cast<const QV_SceneRecord*>(getParameterValue(0))
                      : nullptr;
    if (!scene) return;
    const int count = int(std::min<uint64_t>(scene->itemCount, QV_SceneRecord::kMaxItems));
    for (int i = 0; i < count; ++i) {
        const QV_SceneItem& item = scene->items[i];
        // Only 20 slots exist; a larger index names no picture.
        if (item.graphic >= uint32_t(kGraphicSlots)) continue;
        QV_Graphic* graphic = getGraphic(int(item.graphic));
        if (!graphic) continue;
        const float w = graphic->getWidth() * item.scale, h = graphic->getHeight() * item.scale;
        const QV_Rect rect{bounds_.x + item.x * bounds_.w - w / 2.0f, bounds_.y + item.y * bounds_.h - h / 2.0f, w, h};
        graphic->paint(context, &rect, 0, 0, 1.0f, 0.0f, item.alpha);
    }
}

void QV_View_GraphicsPlotter::timer() {
    const QV_ParameterInfo* parameter = getParamInfo(0);
    if (!parameter || parameter->maxValue < kSceneBytes) return;
    auto* scene = static_cast<QV_SceneRecord*>(getParameterValue(0));
    if (!scene || sceneChanged(*scene).load() == 0) return;
    redraw();
    sceneChanged(*scene).store(0);
}
