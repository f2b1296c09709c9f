/*
 * Prints an HTML page to the log in three rounds when a hotspot is clicked. mouseDown writes the
 * frame of the page and, between its parts, sends kHotspotPage through the parent with the
 * argument 0, 1 or 2. Each hotspot that receives it prints its style rule, its link or its tooltip
 * container in receiveMessage; the clicked one writes nothing about itself in mouseDown. The
 * rounds are joined only by ids made from the control names, so names have to differ within a
 * page.
 */
#include "QV_View/Controls/Buttons/QV_View_Hotspot.h"

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
const QV_ViewControl::SlotName kHotspotGraphics[] = {"HotSpotBackground"};
}  // namespace

QV_ViewControl* QV_View_Hotspot::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Hotspot(host, bounds);
}

QV_View_Hotspot::QV_View_Hotspot(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Hotspot");
    initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 1, kHotspotGraphics, false);
}

void QV_View_Hotspot::draw(QV_Context* context) {
    if (QV_Graphic* graphic = getGraphic(0)) graphic->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
}

bool QV_View_Hotspot::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    QV_ViewControl* parentControl = getParentControl();
    // Without a parent the hotspot's own bounds give the page size, and its own name stands in for
    // the picture's below.
    const QV_Rect page = parentControl ? parentControl->getBounds() : bounds_;
    QV_Graphic* parentGraphic =
        parentControl && parentControl->getNumGraphics() > 0 ? parentControl->getGraphic(0) : nullptr;
    const char* image = parentGraphic ? parentGraphic->getName() : getName();
    QV_STD::printMessage("<HTML><HEAD></HEAD><BODY>");
    QV_STD::printMessage("<style type=\"text/css\">");
    QV_STD::printMessage("DIV.image_map {display:block; width:%dpx; height:%dpx; background:url(%s%s.jpg); "
                         "position:relative; margin:2px auto 2px auto;}",
                         int(page.w), int(page.h), kImageFolder, image);
    QV_STD::printMessage("a.HotSpot { display:block;width: 24px; height: 24px; background:url(%sHotSpot.png); "
                         "padding-top:2px; overflow:visible; }",
                         kImageFolder);
    // Round 0 has to run while the style element is open, because the receivers print CSS rules.
    // Without a parent no round is sent and only the frame is printed.
    if (parentControl)
        parentControl->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kHotspotPage, 0, nullptr);
    QV_STD::printMessage("</style>");
    QV_STD::printMessage("<DIV class=\"image_map\">");
    // Round 1 belongs inside the image_map DIV: that element is positioned relative, so the
    // absolute left and top of each hotspot count from the picture's corner.
    if (parentControl)
        parentControl->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kHotspotPage, 1, nullptr);
    QV_STD::printMessage("</DIV>");
    // Round 2 follows the closed DIV, which keeps the tooltip containers out of the picture.
    if (parentControl)
        parentControl->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kHotspotPage, 2, nullptr);
    return true;
}

void QV_View_Hotspot::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type != QV_ControlMessage::kHotspotPage) {
        // The framework's own messages (the registry going away among them) still reach the base.
        QV_ViewControl::receiveMessage(sender, type, argument, data);
        return;
    }
    const char* name = getName();
    // Offsets are taken relative to the parent, to match the picture of the parent, and lose their
    // fraction: 12.7 becomes 12.
    const int left = int(getParentControl() ? getRelativeX() : bounds_.x);
    const int top = int(getParentControl() ? getRelativeY() : bounds_.y);
    switch (argument) {
        case 0:
            QV_STD::printMessage("#hotspot_%s { display:block; left: %dpx; top: %dpx; width: %dpx; height: %dpx; "
                                 "padding-top:2px; overflow:hidden; position:absolute;}",
                                 name, left, top, int(bounds_.w), int(bounds_.h));
            break;
        case 1:
            // The DIV id must equal the selector printed in round 0, and the content entry must
            // equal the container id printed in round 2.
            QV_STD::printMessage("\t<DIV id=\"hotspot_%s\"><a class=\"HotSpot\" "
                                 "rel=\"{content:'tipContainer_%s',position:-1}\"></a></DIV>",
                                 name, name);
            break;
        case 2:
            QV_STD::printMessage("\t<DIV id=\"tipContainer_%s\" class=\"tipContainer\">", name);
            QV_STD::printMessage("\t\t<H3>%s</H3>", name);
            QV_STD::printMessage("\t\tsome text about %s", name);
            QV_STD::printMessage("\t</DIV>");
            break;
        default: break;
    }
}
