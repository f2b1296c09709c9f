/*
 * Lets the user drag a beam from a modulation source to a control and turns the drop into an
 * assignment or a matrix routing. The mouse methods keep the drag state and the rectangle to
 * repaint, and the overlay methods draw from that state. While active, the assigner announces the
 * routings of its source to the other views and redraws registered clients whose depth changed.
 * scanRoutings() starts that state, and a release message or a background click ends it. Matrix
 * modules are read afresh from the engine each time, so no copy of the routings has to be kept in
 * step.
 */
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Modulation/QV_View_ModClient.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
const QV_ViewControl::SlotName kAssignerColours[] = {"ModAssignerBackground", "Text", "Text Hilite", "ModColour",
                                                     "BeamHighlight"};
const QV_ViewControl::SlotName kAssignerGraphics[] = {"Background", "Foreground", "Highlight"};
enum AssignerColourSlot {
    kAssignerBackgroundSlot,
    kAssignerTextSlot,
    kAssignerTextHiliteSlot,
    kAssignerModSlot,
    kAssignerBeamHighlightSlot
};
const QV_View_Property::NameCell kMarkerAlignNames[] = {"left", "center", "right", ""};
// The modulator list is one block of 32-character cells, ended by a cell whose first character is
// 0.
constexpr int kModulatorNameCell = 32;

// Cuts the fraction off towards zero, so 2.9 reads as 2 and -0.5 as 0. A missing parameter also
// reads as 0, which the destination tests (<= 0) take as unused.
float wholeMatrixValue(QV_View_Interface* engine, const QV_ParameterInfo* parameter) {
    return parameter ? std::trunc(engine->getParameterValueFloat(parameter->ParamID, false)) : 0.0f;
}

void sendMatrixValue(QV_View_Interface* engine, const QV_ParameterInfo* parameter, float value) {
    if (parameter) engine->view_setParameter(parameter->ParamID, &value);
}

// The corners may come in either order: (10, 40) and (30, 20) give x 10, y 20, width 20, height
// 20. A level or upright line gives a rectangle of no height or width, so the beam code grows it
// afterwards.
QV_Rect spannedRect(vecT<float> a, vecT<float> b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

QV_Rect grownRect(const QV_Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

QV_Rect unitedRect(const QV_Rect& a, const QV_Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}
}  // namespace

QV_ViewControl* QV_View_ModAssigner::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ModAssigner(host, bounds);
}

QV_View_ModAssigner::QV_View_ModAssigner(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("ModAssigner");
    // Only an active assigner has clients to follow: it joins the view timer when it becomes active.
    initControl(0, 0, nullptr, 0, nullptr, 5, kAssignerColours, 3, kAssignerGraphics, false);
    if (!getColour(kAssignerTextSlot))
        setColour(controlHost().drawingResources().findColour("black"), kAssignerTextSlot);
}

QV_View_ModAssigner::~QV_View_ModAssigner() {
    // The clients outlive their link only as long as they know this assigner is gone.
    std::vector<QV_View_ModClient*> clients;
    // The list is emptied before the clients are told, so a client that unregisters from within
    // assignerGone() changes the empty member and not the vector being walked.
    clients.swap(clients_);
    for (QV_View_ModClient* client : clients) client->assignerGone(this);
}

// Returns false for a null client or a full list; such a client gets no depth refresh from here.
// Duplicates are not filtered, but unregisterClient() removes every entry of the client at once.
bool QV_View_ModAssigner::registerClient(QV_View_ModClient* client) {
    if (!client) return false;
    if (clients_.size() >= kMaxClients) {
        QV_STD::printMessage("QV_View_ModAssigner: more than %d clients, %s is not refreshed", int(kMaxClients),
                             client->getName());
        return false;
    }
    clients_.push_back(client);
    return true;
}

void QV_View_ModAssigner::unregisterClient(QV_View_ModClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

QV_Colour* QV_View_ModAssigner::findColourSlot(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < getNumColours(); ++i) {
        const char* slot = getColourName(i);
        if (slot && std::strcmp(slot, name) == 0) return getColour(i);
    }
    return nullptr;
}

QV_Colour* QV_View_ModAssigner::beamColour() const {
    if (QV_Colour* colour = getColour(kAssignerModSlot)) return colour;
    if (QV_Colour* colour = controlHost().drawingResources().findColour("ModMatrixBeamOver")) return colour;
    return controlHost().drawingResources().findColour("orange");
}

// Without a highlight colour of its own the inner line takes the modulation colour, the same one
// beamColour() prefers, so the beam then shows as one plain line.
QV_Colour* QV_View_ModAssigner::beamHighlightColour() const {
    if (QV_Colour* colour = getColour(kAssignerBeamHighlightSlot)) return colour;
    if (QV_Colour* colour = getColour(kAssignerModSlot)) return colour;
    if (QV_Colour* colour = controlHost().drawingResources().findColour("ModMatrixBeamOver")) return colour;
    return controlHost().drawingResources().findColour("white");
}

int QV_View_ModAssigner::getAttributeNames(QV_View_Property* out) {
    int n = QV_FontControl::getAttributeNames(out);
    out[n++] = QV_View_Property::text("Display Text", displayText);
    out[n++] = QV_View_Property::integer("mouseOverAlign", &mouseOverAlign, 0, 2, 1, kMarkerAlignNames);
    out[n++] = QV_View_Property::yesNo("showMatrix", &showMatrix_, true);
    return n;
}

const char* QV_View_ModAssigner::modulatorNames() const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    return engine ? engine->getModulatorList() : nullptr;
}

// A positive index is kept and returned without looking at the name again, so code that changes
// sourceName must also reset sourceIndex. Otherwise each call searches the list: a match in the
// third cell, at offset 64, gives 2. No match gives 0, and so does a match in the first cell, so 0
// counts as unresolved.
int QV_View_ModAssigner::resolveSourceIndex() {
    if (sourceIndex > 0) return sourceIndex;
    sourceIndex = 0;
    const char* names = modulatorNames();
    for (int i = 0; names && names[size_t(i) * kModulatorNameCell] != '\0'; ++i)
        if (std::strncmp(names + size_t(i) * kModulatorNameCell, sourceName, kModulatorNameCell) == 0) {
            sourceIndex = i;
            break;
        }
    return sourceIndex;
}

// Takes a snapshot of the modules whose short name begins with "MM" and that have a "Source"
// parameter. The values are not updated when the engine changes, so callers fetch a new list for
// each pass.
std::vector<QV_View_ModAssigner::MatrixModule> QV_View_ModAssigner::matrixModules() {
    std::vector<MatrixModule> found;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return found;
    const int count = engine->getNumModules();
    for (int m = 0; m < count; ++m) {
        const QV_ModuleInfo* info = engine->getModuleInfo(m);
        if (!info || std::strncmp(info->shortName, "MM", 2) != 0) continue;
        QV_ParameterInfo* source = engine->findParameterInModule(m, "Source");
        if (!source) continue;
        found.push_back({m, source, int(wholeMatrixValue(engine, engine->findParameterInModule(m, "Dest1"))),
                         int(wholeMatrixValue(engine, engine->findParameterInModule(m, "Dest2"))),
                         int(wholeMatrixValue(engine, source))});
    }
    return found;
}

// A negative argument without data means that no link is shown any more. Another assigner that
// receives it goes inactive, while receiveMessage() ignores what this one sent itself.
void QV_View_ModAssigner::broadcastRelease() {
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModulationLink, -1, nullptr);
}

// Rebuilds the links from nothing. The list is cleared and the old links released before the new
// ones are announced, so clients that register during the announcements land in a fresh list. Each
// used destination sends its parameter ID with the matching depth parameter: Dest1 = 37 and Dest2
// = 0 send one message, 37 with "Depth1".
void QV_View_ModAssigner::scanRoutings() {
    clients_.clear();
    broadcastRelease();
    setActive(true);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const int source = resolveSourceIndex();
    for (const MatrixModule& m : matrixModules()) {
        if ((m.first <= 0 && m.second <= 0) || m.src != source) continue;
        if (m.first > 0)
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModulationLink, m.first,
                       engine->findParameterInModule(m.module, "Depth1"));
        if (m.second > 0)
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModulationLink, m.second,
                       engine->findParameterInModule(m.module, "Depth2"));
    }
}

// Condenses the destinations of this source into one number so that a change can be noticed
// without keeping the list. Modules count in order: destinations 12, 0 and then 7, 3 give ((12 * F
// + 0) * F + 7) * F + 3, with F for kHashFactor. Unsigned arithmetic makes -1 and overflow wrap in
// a defined way, and no routing gives 0.
uint32_t QV_View_ModAssigner::routingHash() {
    uint32_t h = 0;
    const int source = resolveSourceIndex();
    for (const MatrixModule& m : matrixModules()) {
        if ((m.first <= 0 && m.second <= 0) || m.src != source) continue;
        h = (h * kHashFactor + uint32_t(m.first)) * kHashFactor + uint32_t(m.second);
    }
    return h;
}

// The flag and the timer change together here, so an inactive assigner does not keep the timer
// running.
void QV_View_ModAssigner::setActive(bool on) {
    active = on;
    setTimerEnabled(on);
}

// Has two steps: a changed routing hash triggers a full rescan, and then each client's depth is
// compared with the value it last showed. The hash is stored only here, so a scan started by a
// click may be repeated once at the next check.
void QV_View_ModAssigner::checkMC_ModValueUpdate() {
    if (!active) return;
    const uint32_t hash = routingHash();
    if (hash != storedHash) {
        storedHash = hash;
        scanRoutings();
    }
    QV_View_Interface* engine = controlHost().getViewInterface();
    // A redraw may not change the list, but a copy keeps the walk safe whatever a client does.
    const std::vector<QV_View_ModClient*> clients = clients_;
    for (QV_View_ModClient* client : clients) {
        if (!client->modDepthParameter) {
            QV_STD::printMessage("QV_View_ModClient::checkMC_ModValueUpdate /w nullptr");
            continue;
        }
        const float depth = engine ? engine->getParameterValueFloat(client->modDepthParameter->ParamID, false) : 0.0f;
        // NaN differs from everything, itself included, so a client whose stored depth is NaN is
        // redrawn whatever the current depth is.
        if (depth != client->lastDepthValue || std::isnan(depth) || std::isnan(client->lastDepthValue)) {
            client->lastDepthValue = depth;
            client->redraw();
        }
    }
}

// A modulation link message has two meanings here. With a negative argument or with data it
// belongs to another link and ends this one. With neither, the argument is a source index, and the
// assigner with that index becomes active.
void QV_View_ModAssigner::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kBackgroundClick) {
        if (active) {
            setActive(false);
            broadcastRelease();
            redraw();
        }
    } else if (type == QV_ControlMessage::kTextInputEnded) {
        redraw();
    } else if (type == QV_ControlMessage::kModulationLink && sender != static_cast<QV_Object*>(this)) {
        if (argument < 0 || data) {
            if (active) {
                setActive(false);
                redraw();
            }
        } else if (argument == sourceIndex) {
            scanRoutings();
            redraw();
        }
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
    // Comes after the base class has seen the message. The sender is only compared, never used,
    // and clearing both pointers keeps a later mouseUp() from calling a control that was deleted
    // during the drag.
    if (type == QV_ControlMessage::kDeleted && sender) {
        if (sender == static_cast<QV_Object*>(dropTarget)) dropTarget = nullptr;
        if (sender == static_cast<QV_Object*>(controlUnderMouse)) controlUnderMouse = nullptr;
    }
}

// With Control held, the routings are scanned and the menu opens, but no overlay or drag state is
// set up, and false is returned. Otherwise the beam is anchored at the middle of the bounds,
// wherever inside the control the click fell.
bool QV_View_ModAssigner::mouseDown(vecT<float> point, uint32_t modifiers) {
    dragPoint = point;
    if ((modifiers & QV_Keys::kControl) != 0) {
        scanRoutings();
        displayContextMenu(point, modifiers);
        return false;
    }
    // Starting with itself under the mouse makes a press and release without a drag count as a
    // click in mouseUp().
    controlUnderMouse = this;
    dragStart = {bounds_.x + bounds_.w * 0.5f, bounds_.y + bounds_.h * 0.5f};
    controlHost().addOverlay(this, true, true);
    updateBeamRect(true);
    controlHost().invalidateRect(beamRect);
    dropTarget = nullptr;
    dropAssigns = dropRoutes = false;
    scanRoutings();
    hover = false;
    return true;
}

bool QV_View_ModAssigner::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Done on the first move and not on the press, so a plain click leaves the panes alone. Later
    // moves call it again without harm.
    suspendOverlayPanes(overlayPaneState, true, host_);
    // Must run before dragPoint and dropTarget change: it starts the rectangle from the old beam
    // and frame. The second call below adds the new ones, so one invalidation both erases and
    // draws.
    updateBeamRect(true);
    dragPoint = point;
    dropTarget = nullptr;
    dropAssigns = dropRoutes = false;
    QV_ViewControl* root = controlHost().getRootViewControl();
    QV_ViewControl* under = root ? root->getControlInPoint(point, false, nullptr) : nullptr;
    controlUnderMouse = under;
    if (under && under != this) {
        QV_ModSourceRecord source;
        // An unresolved source is looked up by its name.
        source.index = sourceIndex > 0 ? sourceIndex : -1;
        // Direct assignment goes first; the matrix route is asked about only when the control
        // refuses that. At most one of the two flags is therefore set, and dropTarget is set
        // exactly when one of them is.
        dropAssigns = under->findModTargetForSource(0, sourceName, &source);
        dropRoutes = !dropAssigns && under->acceptsModSourceDrop(1, sourceName, &source);
        if (dropAssigns || dropRoutes) dropTarget = under;
    }
    updateBeamRect(false);
    controlHost().invalidateRect(beamRect);
    return false;
}

// Ends the drag in a fixed order: the panes return, the area of the last beam is repainted, the
// drop is carried out, and only then is the drop state cleared.
void QV_View_ModAssigner::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    suspendOverlayPanes(overlayPaneState, false, host_);
    // dropTarget is still set at this point, so the rectangle also covers the frame drawn around
    // it.
    updateBeamRect(true);
    controlHost().removeOverlay(this);
    controlHost().invalidateRect(beamRect);
    if (dropTarget) {
        QV_ModSourceRecord source;
        source.index = sourceIndex > 0 ? sourceIndex : -1;
        if (dropAssigns) {
            dropTarget->assignModSource(0, sourceName, &source);
        } else if (dropRoutes) {
            QV_ParameterInfo* target = dropTarget->getModTargetForDrop(1, sourceName, &source);
            // A control may accept the drop and still yield no parameter, or one that is not
            // assignable; then nothing is routed.
            if (target && (target->flags & QV_ParamFlag::k_assignable) != 0) connectAMatrix(target);
        }
    }
    dropAssigns = dropRoutes = false;
    dropTarget = nullptr;
    // Scans after the drop, so that a routing just made is announced at once and not only at the
    // next check.
    scanRoutings();
    // True for a plain click and also for a drag that ended back on this control.
    if (controlUnderMouse == this && sourceName[0] != '\0')
        if (QV_View_Interface* engine = controlHost().getViewInterface())
            engine->setSelectedModule(sourceName, 0);
}

bool QV_View_ModAssigner::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    hover = true;
    redraw();
    return true;
}

void QV_View_ModAssigner::mouseLeave() {
    if (!hover) return;
    hover = false;
    redraw();
}

// Computes the area to repaint. With reset the old rectangle is replaced and the control's own
// bounds are included; without it the rectangle only grows. For a beam from (20, 50) to (100, 50),
// the line grown by 3 is x 17 to 103, y 47 to 53, and the marker box is x 84 to 116, y 34 to 66,
// together x 17 to 116, y 34 to 66.
void QV_View_ModAssigner::updateBeamRect(bool reset) {
    QV_Rect r = grownRect(spannedRect(dragPoint, dragStart), 3);
    if (reset) r = unitedRect(r, bounds_);
    r = unitedRect(r, spannedRect({dragPoint.x - 16, dragPoint.y - 16}, {dragPoint.x + 16, dragPoint.y + 16}));
    if (dropTarget) {
        QV_Rect target;
        dropTarget->copyBounds(&target);
        r = unitedRect(r, grownRect(target, 3));
    }
    beamRect = reset ? r : unitedRect(beamRect, r);
}

// Rectangles that merely touch do not count as overlapping: an area ending at x = 17 needs no
// redraw for a beam rectangle starting there.
bool QV_View_ModAssigner::overlayNeedsRedraw(const QV_Rect& area) {
    return area.x < beamRect.x + beamRect.w && beamRect.x < area.x + area.w && area.y < beamRect.y + beamRect.h &&
           beamRect.y < area.y + area.h;
}

void QV_View_ModAssigner::drawAsOverlay(QV_Context* context) {
    if (!context) return;
    // The frame is drawn first, so the beam and the marker lie on top of it.
    if (dropTarget) {
        context->setColour(beamColour());
        dropTarget->drawHoverFrame(context, false, nullptr, nullptr);
    }
    drawBeam(context, dragPoint, dragStart);
    drawTargetMarker(context, false, dragPoint);
}

// The wide line has to come first; the thin highlight then runs along its middle and leaves one
// unit of beam colour on each side.
void QV_View_ModAssigner::drawBeam(QV_Context* context, vecT<float> from, vecT<float> to) {
    context->setColour(beamColour());
    context->drawLine(from, to, 3.0f);
    context->setColour(beamHighlightColour());
    context->drawLine(from, to, 1.0f);
}

// Draws a cross with a gap in the middle and a ring, first wide and then at half width in the
// highlight colour. The large arms end 15 units from the point, inside the 16 that
// updateBeamRect() reserves, so a larger marker needs a larger margin there.
void QV_View_ModAssigner::drawTargetMarker(QV_Context* context, bool small, vecT<float> point) {
    const float inner = small ? 3.0f : 5.0f, outer = small ? 7.0f : 15.0f;
    const float radius = small ? 5.0f : 10.0f, width = small ? 1.5f : 3.0f;
    const vecT<float> directions[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int pass = 0; pass < 2; ++pass) {
        context->setColour(pass == 0 ? beamColour() : beamHighlightColour());
        const float w = pass == 0 ? width : width * 0.5f;
        for (const vecT<float>& d : directions)
            context->drawLine({point.x + d.x * inner, point.y + d.y * inner},
                              {point.x + d.x * outer, point.y + d.y * outer}, w);
        context->strokeCircle(point, radius, w);
    }
}

// Paints in layers: background graphic, background colour over it, foreground graphic, and the
// highlight graphic only while active. Text, hover marker and the warning tint follow on top.
void QV_View_ModAssigner::draw(QV_Context* context) {
    if (!context) return;
    if (font_) context->setFont(font_);
    context->setFontSize(fontSize_);
    for (int g = 0; g < 3; ++g) {
        if (g == 2 && !active) break;
        if (QV_Graphic* graphic = getGraphic(g)) graphic->paint(context, &bounds_, 0, 0, 1, 0, 1);
        if (g == 0)
            if (QV_Colour* fill = getColour(kAssignerBackgroundSlot)) {
                context->setColour(fill);
                context->fillRect(bounds_);
            }
    }
    QV_Colour* text = getColour(kAssignerTextSlot);
    if (active && getColour(kAssignerTextHiliteSlot)) text = getColour(kAssignerTextHiliteSlot);
    if (text) context->setColour(text);
    else context->setColour(128.0f / 255, 128.0f / 255, 128.0f / 255, 1.0f);
    if (displayText[0] != '\0') {
        const QV_Rect shifted{bounds_.x, bounds_.y + fontVOffset_, bounds_.w, bounds_.h};
        const std::string shown = QV_engineNameInWords(*this, displayText);
        context->drawText(shown.c_str(), &shifted, fontAlignment_, fontVAlignment_);
    }
    if (hover) {
        float x = bounds_.x + bounds_.w * 0.5f;
        // The left and right positions keep half the height as distance from the edge: bounds 100
        // wide and 20 high at x = 0 put the marker at 10, 50 or 90.
        if (mouseOverAlign == 0) x = bounds_.x + bounds_.h * 0.5f;
        else if (mouseOverAlign == 2) x = bounds_.x + bounds_.w - bounds_.h * 0.5f;
        drawTargetMarker(context, true, {x, bounds_.y + bounds_.h * 0.5f});
    }
    // An unresolved name is searched for again at each draw, so the tint goes away at the first
    // redraw after the list contains the name beyond its first cell.
    if (resolveSourceIndex() <= 0) {
        // The source name is not in the modulator list.
        context->setColour(1.0f, 128.0f / 255, 0.0f, 128.0f / 255);
        context->fillRect(bounds_);
    }
}

void QV_View_ModAssigner::revealControlsBoundTo(QV_ViewControl* first, const QV_ParameterInfo* parameter) {
    // Siblings in a loop and children by recursion: the depth stays that of the tree.
    for (QV_ViewControl* control = first; control; control = control->getNextControl()) {
        // The match is by parameter address, not by ID. One matching port is enough, so the
        // control is revealed once even if several ports share the parameter.
        for (int port = 0; port < control->getNumPorts(); ++port)
            if (control->getParamInfo(port) == parameter) {
                control->revealChild(control);
                break;
            }
        revealControlsBoundTo(control->getFirstChildControl(), parameter);
    }
}

// Leaves "Source" alone, since the caller sets it next. Destinations become -1, which the scans
// read as unused; parameters the module lacks are skipped.
void QV_View_ModAssigner::clearMatrixModule(int module) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return;
    const struct {
        const char* name;
        float value;
    } cleared[] = {{"Via", 0}, {"Dest1", -1}, {"Dest2", -1}, {"Depth1", 0}, {"Depth2", 0}};
    for (const auto& c : cleared) sendMatrixValue(engine, engine->findParameterInModule(module, c.name), c.value);
}

// Looks for a destination in two ranks. Best is an unused slot in a module that already has this
// source and no "Via"; failing that, the first free module is taken over. With source 5, an empty
// module first and then one with source 5, Dest1 = 12 and Dest2 = 0, the result is "Dest2" of the
// second. Returns null when neither exists.
QV_ParameterInfo* QV_View_ModAssigner::findFreeMatrixDestination() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine) return nullptr;
    const int source = resolveSourceIndex();
    const MatrixModule* candidate = nullptr;
    // Held in a local because candidate points into it; the vector must stay alive and unchanged
    // until the end of the method.
    const std::vector<MatrixModule> modules = matrixModules();
    for (const MatrixModule& m : modules) {
        QV_ParameterInfo* via = engine->findParameterInModule(m.module, "Via");
        if (!via) continue;
        QV_ParameterInfo* dest2 = engine->findParameterInModule(m.module, "Dest2");
        // A module without a source counts as free even if destinations are still set in it, which
        // is why it is cleared before reuse.
        const bool isFree = m.src == 0 || (m.first <= 0 && (!dest2 || m.second <= 0));
        if (isFree && !candidate) candidate = &m;
        else if (!isFree && !candidate) QV_STD::printMessage("not free");
        if (int(wholeMatrixValue(engine, via)) != 0 || m.src != source) continue;
        if (m.first <= 0) {
            // The depth is zeroed before the slot is handed out, so the new routing starts without
            // effect and not with a leftover amount.
            sendMatrixValue(engine, engine->findParameterInModule(m.module, "Depth1"), 0);
            return engine->findParameterInModule(m.module, "Dest1");
        }
        if (dest2 && m.second <= 0) {
            sendMatrixValue(engine, engine->findParameterInModule(m.module, "Depth2"), 0);
            return dest2;
        }
    }
    if (!candidate) return nullptr;
    // Called while the source parameter still holds its old value. The module is then cleared
    // before the new source is set, so the source never meets the old destinations.
    addParameterUndo("Change Modulation Source", candidate->source);
    clearMatrixModule(candidate->module);
    sendMatrixValue(engine, candidate->source, float(source));
    return engine->findParameterInModule(candidate->module, "Dest1");
}

// Writes the target's parameter ID into a matrix destination. Without an engine, a target or a
// free slot no destination is written.
void QV_View_ModAssigner::connectAMatrix(QV_ParameterInfo* target) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine || !target) return;
    const QV_ModuleInfo* module = engine->getModuleInfo(target->moduleID);
    QV_STD::printMessage("setting up Matrix for %s on %s:%s", sourceName, module ? module->longName : "",
                         target->longName);
    QV_ParameterInfo* destination = findFreeMatrixDestination();
    if (!destination) {
        QV_STD::printMessage("MatrixTarget is nullptr :-(");
        return;
    }
    addParameterUndo("Change Modulation Dest", destination);
    // The ID travels as a float, which holds whole numbers exactly up to 16,777,216.
    // matrixModules() reads it back as an integer.
    sendMatrixValue(engine, destination, float(target->ParamID));
    if (showMatrix_) revealControlsBoundTo(controlHost().getRootViewControl(), destination);
}
