/*
 * Answers controls under test from plain members in place of a view manager. Colours, graphics and
 * undo steps handed in are owned by the host from then on and found again by name or through the
 * public list, while values and hints go straight to the control concerned. Null arguments are
 * mostly ignored.
 */
#include "tests/QV_View/Controls/Host/FakeControlHost.h"

#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"

FakeControlHost::FakeControlHost(QV_View_Interface* engine)
    : engine_(engine), objects_(std::make_unique<QV_ObjectRegistry>(64)) {
    // Comes last, when the registry and the lists exist, because the engine receives a host it may
    // call at once.
    if (engine_) engine_->initialize(this);
}

// The steps are dropped first: a step may still name a colour or a graphic of the host.
FakeControlHost::~FakeControlHost() { steps.clear(); }

QV_Colour* FakeControlHost::findColour(const char* name) {
    // A null name gives the first colour added, unlike findGraphic, which gives null. Of equal
    // names the earliest wins.
    if (!name) return colours_.empty() ? nullptr : colours_.front().get();
    for (const auto& colour : colours_)
        if (std::strcmp(colour->getName(), name) == 0) return colour.get();
    return nullptr;
}

QV_Graphic* FakeControlHost::findGraphic(const char* name) {
    if (!name) return nullptr;
    for (const auto& graphic : graphics_)
        if (std::strcmp(graphic->getName(), name) == 0) return graphic.get();
    return nullptr;
}

void FakeControlHost::addColour(QV_Colour* colour) {
    // Takes ownership, so the same pointer must not be added twice.
    if (colour) colours_.emplace_back(colour);
}

void FakeControlHost::addGraphic(QV_Graphic* graphic) {
    if (graphic) graphics_.emplace_back(graphic);
}

QV_InfoDisplayRecord* FakeControlHost::getInfoDisplayRecord(int index) {
    // Only indices 0 and 1 have a record.
    return index >= 0 && index < int(infoRecords_.size()) ? &infoRecords_[size_t(index)] : nullptr;
}

void FakeControlHost::postInfoDisplayRecord(int index, bool active) {
    if (QV_InfoDisplayRecord* record = getInfoDisplayRecord(index)) record->active = active;
}

void FakeControlHost::setHintText(const char* text, QV_ViewControl*) {
    // Keeps at most 31 bytes. strncpy writes no terminator when the text fills its limit, hence
    // the next line.
    std::strncpy(hintText_, text ? text : "", sizeof hintText_ - 1);
    hintText_[sizeof hintText_ - 1] = 0;
}

void FakeControlHost::deliverParameterValue(QV_ViewControl* control, int port, const void* value) {
    if (control) control->setParameterValue(port, value);
}

void FakeControlHost::showPortValueHint(QV_ViewControl* control, int port, void* value) {
    if (control) control->showValueHint(port, value);
}

void FakeControlHost::addParameterUndo(const char* stepName, QV_ParameterInfo* parameter) {
    addUndoObject(new QV_ViewControl_ParameterUndo(this, stepName, parameter, nullptr));
}

QV_Object* FakeControlHost::getRootControl() { return root_; }

void FakeControlHost::registerControl(QV_ViewControl* control, QV_ViewControl*) {
    // The control gets a plain pointer; the registry stays the host's.
    if (control) control->setRegistry(objects_.get());
}

void FakeControlHost::setProcessDescription(const QV_ProcessDescription* description) {
    // Null keeps the earlier description instead of clearing it.
    if (!description) return;
    processDescription_ = *description;
    describesProcess_ = true;
}
