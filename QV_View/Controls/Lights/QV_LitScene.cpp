/*
 * Rebuilds a context's lists of lights and primitives in one pass over a container's direct
 * children. Both lists are emptied first, so a repeated call does not register a member twice. A
 * null container or context changes nothing and answers 0.
 */
#include "QV_View/Controls/Lights/QV_LitScene.h"

#include "QV_View/Controls/Lights/QV_ViewLight.h"
#include "QV_View/Controls/Lights/QV_ViewPrimitive.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_LitScene {

int registerMembers(QV_ViewControl* container, QV_Context* context) {
    if (!container || !context) return 0;
    context->clearLights();
    context->clearPrimitives();
    int count = 0;
    for (QV_ViewControl* child = container->getFirstChildControl(); child; child = child->getNextControl()) {
        // A flagged child that is neither light nor primitive is passed over and not counted.
        if ((child->flags & QV_ViewLight::kSceneMemberFlag) == 0) continue;
        if (auto* light = dynamic_cast<QV_ViewLight*>(child)) {
            QV_STD::printMessage("%s adds Light %s", container->getName(), light->getName());
            context->addLight(light);
            ++count;
        } else if (auto* primitive = dynamic_cast<QV_ViewPrimitive*>(child)) {
            QV_STD::printMessage("%s adds Primitive %s", container->getName(), primitive->getName());
            context->addPrimitive(primitive);
            ++count;
        }
    }
    return count;
}

}  // namespace QV_LitScene
