/*
 * Keeps child graphics as name-ordered frames and paints the one or two that stand for a value.
 * setName derives the rotation and LED traits from the name, add keeps the order and the count,
 * and paint hands count, traits, stored LED level and value to QV_GraphicPixels::chooseFrames,
 * then draws the chosen children. Sizes come from a loaded bitmap frame, or else from the fields
 * that addUser copied from the first child.
 */
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"

#include <cstring>

#include "QV_View/Graphics/QV_PngGraphic.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {
QV_Graphic* asFrame(QV_Tree* node) { return dynamic_cast<QV_Graphic*>(node); }
}  // namespace

QV_MultiFrameGraphic::QV_MultiFrameGraphic(QV_GuiObjectHost* host, int32_t sourceId) : QV_Graphic(host, sourceId) {}

void QV_MultiFrameGraphic::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kWriteScript) {
        if (userCount_ == 0) return;
        if (isAlive()) writeScriptLines(static_cast<FILE*>(data));
    } else if (type == QV_ControlMessage::kWriteScriptTail) {
        if (isAlive()) writeScriptTail(static_cast<FILE*>(data));
    }
    QV_GuiObject::receiveMessage(sender, type, argument, data);
}

void QV_MultiFrameGraphic::add(QV_Tree* child) {
    QV_Graphic* frame = asFrame(child);
    // Later frames are sorted in and counted at once. The first child goes through the base class
    // and is counted only if the head of the list really changed.
    if (frame && firstChild) {
        insertFrameSorted(frame);
        ++frameCount_;
        return;
    }
    const QV_Tree* before = firstChild;
    QV_Graphic::add(child);
    if (firstChild != before) ++frameCount_;
}

void QV_MultiFrameGraphic::setName(const char* text) {
    QV_Graphic::setName(text);
    naming_ = QV_GraphicPixels::readFrameName(name_);
}

void QV_MultiFrameGraphic::addUser(QV_ViewControl* user) {
    QV_Graphic::addUser(user);
    if (QV_Graphic* first = asFrame(firstChild)) {
        width_ = first->getWidth();
        height_ = first->getHeight();
    }
}

const char* QV_MultiFrameGraphic::getTypeName() const { return "multi"; }

float QV_MultiFrameGraphic::frameSize(bool height) const {
    // The type of the first child decides whether the frames are searched at all. The search
    // passes over frames that are not loaded yet, so one of those at the front does not spoil the
    // size.
    if (dynamic_cast<QV_PngGraphic*>(firstChild))
        for (QV_Tree* node = firstChild; node; node = node->next) {
            auto* frame = dynamic_cast<QV_PngGraphic*>(node);
            if (frame && frame->isLoaded()) return height ? frame->getHeight() : frame->getWidth();
        }
    return height ? height_ : width_;
}

float QV_MultiFrameGraphic::getWidth() const { return frameSize(false); }
float QV_MultiFrameGraphic::getHeight() const { return frameSize(true); }

void QV_MultiFrameGraphic::setLevel(float level) {
    if (naming_.isLED) {
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
        ledLevel_ = level;
    }
    QV_Graphic::setLevel(level);
}

QV_Graphic* QV_MultiFrameGraphic::frameAt(int index) const {
    if (index < 0) return nullptr;
    QV_Tree* node = firstChild;
    // Running off the list leaves node null, unlike getFrame, which stops at the last child.
    for (int i = 0; node && i < index; ++i) node = node->next;
    return asFrame(node);
}

void QV_MultiFrameGraphic::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float,
                                 float) {
    const auto frames = QV_GraphicPixels::chooseFrames(frameCount_, naming_, ledLevel_, value);
    QV_Graphic* first = frameAt(frames[0].frame);
    if (!first) return;
    if (frames[0].inRect) {
        first->paintInRect(context, rect, frames[0].value);
        return;
    }
    first->paint(context, rect, 0, 0, frames[0].value, frames[0].angle, frames[0].alpha);
    // The second picture is the next sibling of the first, so the name order decides which two
    // frames blend. The last frame has no such neighbour and is drawn alone.
    if (QV_Graphic* second = asFrame(first->next))
        second->paint(context, rect, 0, 0, frames[1].value, frames[1].angle, frames[1].alpha);
}

void QV_MultiFrameGraphic::insertFrameSorted(QV_Graphic* frame) {
    if (!frame) return;
    // Walks to the first child whose name does not sort before the frame's, or to the last child.
    // With children a, c, e a new d stops at e and goes before it; a new f also stops at e but
    // goes after it.
    QV_Tree* current = firstChild;
    if (!current) {
        QV_Graphic::add(frame);
        return;
    }
    while (current->next && std::strcmp(current->getName(), frame->getName()) < 0) current = current->next;
    if (registry) frame->setRegistry(registry);
    if (std::strcmp(current->getName(), frame->getName()) > 0) QV_Tree::insertBefore(frame, current);
    else QV_Tree::insertAfter(frame, current);
}

int QV_MultiFrameGraphic::getFrameCount() const { return frameCount_; }

QV_Graphic* QV_MultiFrameGraphic::findFrame(const char* name) {
    const int index = indexOfFrame(name);
    return index < 0 ? nullptr : frameAt(index);
}

int QV_MultiFrameGraphic::indexOfFrame(const char* name) {
    if (!name) return -1;
    int index = 0;
    for (QV_Tree* node = firstChild; node; node = node->next, ++index)
        if (std::strcmp(node->getName(), name) == 0) return index;
    return -1;
}

QV_Graphic* QV_MultiFrameGraphic::getFrame(int index) {
    QV_Tree* node = firstChild;
    // Stops at the last child: with three frames, index 7 gives the third, and a negative index
    // gives the first.
    for (int i = 0; node && node->next && i < index; ++i) node = node->next;
    return asFrame(node);
}

void QV_MultiFrameGraphic::getFrameName(int index, char* out) {
    if (!out) return;
    const QV_Graphic* frame = getFrame(index);
    QV_STD::strcpy32(out, frame ? frame->getName() : "");
}
