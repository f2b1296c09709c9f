/*
 * Paints one graphic over the whole parent and keeps an image of its own for a group of drawing.
 * addOffScreenContext and prepareGroup can bring that image into being, while boundsChanged only
 * refits one that already exists. All three go through QV_PaneOffscreen::fit on the shared
 * offscreen_ pointer, so its size rules apply to each of them.
 */
#include "QV_View/Controls/Panes/QV_View_Surface.h"

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {
const QV_ViewControl::SlotName kSurfaceGraphics[] = {"SurfaceBackground"};
}  // namespace

QV_ViewControl* QV_View_Surface::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Surface(host, bounds);
}

QV_View_Surface::QV_View_Surface(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    initControl(kSurfaceFlag, 0, nullptr, 0, nullptr, 0, nullptr, 1, kSurfaceGraphics, false);
    setNumberedName("Surface");
}

QV_View_Surface::~QV_View_Surface() { offscreen_.reset(); }

int QV_View_Surface::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // A name's position is the stored value, so the order must match the Compositing enum:
    // "offscreen buffer" stands at 1, which is kOffscreenBuffer.
    static const P::NameCell kCompositingNames[] = {"switch blendmode", "offscreen buffer", "live drawing", ""};
    int n = 0;
    out[n++] = P::integer("BlendMode", &blendMode, 0, 12, 0, kQV_BlendModeNames.data());
    out[n++] = P::integer("compositing", &compositing, 0, 2, 0, kCompositingNames);
    out[n++] = P::yesNo("keepOffscreenCached", &keepOffscreenCached, true);
    return n;
}

QV_Rect* QV_View_Surface::getBoundsPointer() {
    QV_ViewControl* parentControl = getParentControl();
    // This hands out a live pointer rather than a copy. The call is virtual, so a parent that is
    // itself a surface passes the question on to its own parent.
    return parentControl ? parentControl->getBoundsPointer() : &bounds_;
}

void QV_View_Surface::draw(QV_Context* context) {
    QV_Graphic* graphic = getGraphic(0);
    if (!graphic) return;
    graphic->paint(context, getBoundsPointer(), 0, 0, 0.0f, 0.0f, 1.0f);
}

void QV_View_Surface::boundsChanged() {
    if (!offscreen_) return;
    if (QV_ViewControl* parentControl = getParentControl())
        QV_PaneOffscreen::fit(offscreen_, *this, parentControl->getBounds());
}

void QV_View_Surface::addOffScreenContext() {
    QV_ViewControl* parentControl = getParentControl();
    if (!parentControl) {
        QV_STD::printMessage("QV_View_Surface::addOffScreenContext() with parent NULL");
        return;
    }
    QV_PaneOffscreen::fit(offscreen_, *this, parentControl->getBounds());
}

bool QV_View_Surface::prepareGroup(const QV_Rect& paneBounds) {
    // On false the image has been neither cleared nor given its blend mode, so the caller has to
    // check the result before drawing the group.
    if (!QV_PaneOffscreen::fit(offscreen_, *this, paneBounds)) return false;
    offscreen_->clear();
    offscreen_->setBlendMode(1);
    return true;
}
