/*
 * Holds the edited colour and keeps everything that shows it in step. A new colour comes in
 * through setEditedColour, a kEditColour message or a script property; the first two run
 * updateEditor, which pushes the channels to linked controls, posts the info text, announces the
 * change and, in a main editor, lays out sliders and palette. Changes from linked controls come
 * back through listenerValueChanged. A control that asked for a colour is remembered as the
 * requester and is answered when a colour is chosen.
 */
#include "QV_View/Controls/Palette/QV_View_ColourView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Palette/QV_ColourComponentField.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

const QV_ViewControl::SlotName kColourViewSlots[1] = {"Background"};
const int32_t kColourViewChannelType[1] = {1};
const QV_PortDescriptor kColourViewListenerPorts[4] = {
    {0, "Red", 1, kColourViewChannelType},
    {1, "Green", 1, kColourViewChannelType},
    {2, "Blue", 1, kColourViewChannelType},
    {3, "Alpha", 1, kColourViewChannelType},
};

// The main editor: gaps, the slider column, the palette's size, and the rows of component sliders.
constexpr float kColourEditorGap = 12.0f;
constexpr float kColourSliderColumn = 120.0f;
constexpr float kColourPaletteWidth = 445.0f;
constexpr float kColourPaletteHeight = 530.0f;
constexpr float kColourEditorFooter = 48.0f;
constexpr float kColourSliderPitch = 18.0f;
constexpr int kColourSliderRows = 16;
constexpr int kColourRowSliders = 5;
constexpr uint32_t kColourShownSliderLayer = 1;
constexpr uint32_t kColourHiddenSliderLayer = 4;
constexpr int kColourInfoRecord = 1;

// A channel as the info text packs it: truncated to 0..255, a NaN counting 0.
uint32_t packedColourChannel(float channel) {
    const float scaled = channel * 255.0f;
    // The negated test also catches a NaN, and the upper limit is tested before the cast because
    // converting a float too large for the integer is undefined. A channel of 0.5 gives 127.5 and
    // so 127.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

// The loop runs along the siblings and the recursion goes down to the children, so starting at a
// colour also covers whatever follows it in its list.
void updateColourHsvFrom(QV_Tree* node) {
    for (; node; node = node->next) {
        if (auto* colour = dynamic_cast<QV_Colour*>(node)) colour->updateHSV();
        updateColourHsvFrom(node->firstChild);
    }
}

}  // namespace

QV_View_ColourView::QV_View_ColourView(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds), paletteMouseHandler(std::make_unique<ColourPaletteMousing>(this)) {
    initControl(0, 0, nullptr, 4, kColourViewListenerPorts, 1, kColourViewSlots, 1, kColourViewSlots, false);
    setNumberedName("ColourView");
    fillPaletteItems();
}

// The client base class detaches too, but only after this class's swatches and mouse handler have
// been destroyed, while the palette could still reach them through the items.
QV_View_ColourView::~QV_View_ColourView() {
    // The palette lets go of the items and swatches before they go.
    if (palette) palette->disconnectClient(this, false);
}

QV_ViewControl* QV_View_ColourView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ColourView(host, bounds);
}

// --- Script properties.

void QV_View_ColourView::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    if (!file) return;
    if (editedColour)
        std::fprintf(file, "\nPROPERTY control='%s' name='editColour' id='0' value='%s'", getName(),
                     editedColour->getName());
    if (mainEditor) std::fprintf(file, "\nPROPERTY control='%s' name='MainEditor' id='0' value='YES'", getName());
}

void QV_View_ColourView::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value) return;
    // The pointer is set directly, so reading this property changes no label and sends no message.
    // For MainEditor the value is not looked at: outputControl writes that property only when the
    // view is a main editor.
    if (std::strcmp(name, "editColour") == 0)
        editedColour = controlHost().drawingResources().findColour(value);
    else if (std::strcmp(name, "MainEditor") == 0)
        mainEditor = true;
}

// --- The edited colour.

bool QV_View_ColourView::portZeroLinked() const {
    QV_ListenerRecord* record = getListener(0);
    return record && record->source;
}

// A sender that is not a control clears the requester. The number is stored now because
// tellRequester later needs it to recognise the same control.
void QV_View_ColourView::setRequester(QV_Object* sender, int32_t slot) {
    requester = dynamic_cast<QV_ViewControl*>(sender);
    requesterNumber = requester ? requester->getNumber() : 0;
    requesterSlot = slot;
}

// The stored pointer may be stale, so the tree is searched for it first; getNumber is called only
// once the control is known to be there.
void QV_View_ColourView::tellRequester(QV_Colour* colour) {
    if (!requester) return;
    // A requester deleted since it asked is not in the tree; an address taken over by a later control carries
    // another number.
    if (!isInEditorTree(requester) || requester->getNumber() != requesterNumber) {
        requester = nullptr;
        return;
    }
    requester->receiveMessage(this, QV_ControlMessage::kColourAndInspect, requesterSlot, colour);
}

// The pointer is set first because the steps below read it. Hue, saturation and value are brought
// up to date before updateEditor, so that fields bound during the layout find current values. With
// null, updateEditor does nothing, but the label, the palette, the requester and the last chosen
// colour still follow.
void QV_View_ColourView::setEditedColour(QV_Colour* colour) {
    editedColour = colour;
    setLabelText(colour ? colour->getName() : "no colour");
    if (colour) updateColourTree(colour);
    updateEditor();
    refreshPalette();
    redraw();
    // Argument -1 marks a choice nobody asked for: a receiving colour view ignores it unless its
    // port 0 is linked or it is a main editor. A sender of that sort does not broadcast at all.
    if (!portZeroLinked() && !mainEditor && colour) sendToRegistry(0, QV_ControlMessage::kEditColour, -1, colour);
    tellRequester(colour);
    controlHost().drawingResources().setLastChosenColour(colour);
}

void QV_View_ColourView::chooseColour(QV_Colour* colour) {
    if (!colour) {
        colour = new QV_Colour(host_, nullptr);
        // The editor's colour list takes it and keeps it for its life.
        if (!controlHost().drawingResources().adoptColour(colour)) {
            // A colour the list did not take still belongs to this method, so it is freed here and
            // the edited colour stays as it was.
            delete colour;
            return;
        }
    }
    setEditedColour(colour);
}

void QV_View_ColourView::updateColourTree(QV_Colour* colour) {
    if (colour) updateColourHsvFrom(colour);
}

// Channels 1, 0.5, 0 and 1 give the text "RGBA: FF7F00FF". Without a record or an edited colour
// nothing is posted.
void QV_View_ColourView::postColourInfo() {
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(kColourInfoRecord);
    if (!record || !editedColour) return;
    // Unsigned, each channel within a byte: channels beyond 0..1 cannot overflow the packed value.
    const uint32_t packed = packedColourChannel(editedColour->getRed()) << 24 | packedColourChannel(editedColour->getGreen()) << 16 |
                            packedColourChannel(editedColour->getBlue()) << 8 | packedColourChannel(editedColour->getAlpha());
    char text[32];
    std::snprintf(text, sizeof text, "RGBA: %X", packed);
    record->source = this;
    record->setLabel(editedColour->getName());
    record->setValueText(text);
    controlHost().postInfoDisplayRecord(kColourInfoRecord, true);
}

void QV_View_ColourView::updateEditor() {
    if (!editedColour) return;
    float* channels[4] = {nullptr, nullptr, nullptr, nullptr};
    float rgba[4];
    // The linked controls get pointers into this local copy, which lives only until the method
    // returns.
    const auto values = editedColour->getRGBA();
    std::copy(values.begin(), values.end(), rgba);
    for (int port = 0; port < 4; ++port) {
        QV_ListenerRecord* record = getListener(port);
        channels[port] = &rgba[port];
        if (record && record->source) record->source->setParameterValue(record->sourcePortIndex(), channels[port]);
    }
    postColourInfo();
    sendToRegistry(0, QV_ControlMessage::kColourChanged, 0, editedColour);
    if (mainEditor) layoutMainEditor();
}

// Needs an edited colour, which updateEditor has checked. Each element takes a square of the
// view's width, so the column is n * w high. It runs on every editor update, so palette and
// sliders are looked up first and made only when missing.
void QV_View_ColourView::layoutMainEditor() {
    auto* parentControl = dynamic_cast<QV_ViewControl*>(parent);
    if (parentControl) parentControl->redraw();
    const float w = bounds_.w;
    const int n = editedColour->getNumElements();
    const float y = getRelativeY();
    createPalette({w + kColourEditorGap * 3.0f + kColourSliderColumn, y, kColourPaletteWidth, kColourPaletteHeight});
    if (parentControl) {
        // The parent is sized to hold it all. With w = 100, n = 3 and y = 0 the width is 100 + 48
        // + 120 + 445 = 713, and the height is the larger of 348 and 530.
        QV_Rect area = parentControl->getBounds();
        area.w = w + kColourEditorGap * 4.0f + kColourSliderColumn + kColourPaletteWidth;
        area.h = std::max(float(n) * w + kColourEditorFooter, y + kColourPaletteHeight);
        parentControl->setBounds(area);
        parentControl->redraw();
    }
    bounds_.h = float(n) * w;

    QV_ViewControl* root = controlHost().getRootViewControl();
    // Sliders are known only by name, with row and column counted from 1; the loops below that
    // count from 0 add 1.
    auto findSlider = [root](int row, int column) -> QV_ViewControl* {
        char name[32];
        std::snprintf(name, sizeof name, "*i*ColSlider_%d_%d", row, column);
        return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
    };
    for (int e = 0; e < n; ++e) {
        QV_Colour* element = editedColour->getElement(e);
        if (!element) {
            QV_STD::printMessage("no colour for gradient...");
            break;
        }
        // The slider at row 1, column 1 is the pattern for all clones; without it no row can be
        // filled.
        QV_ViewControl* prototype = findSlider(1, 1);
        if (!prototype) continue;
        for (int k = 0; k < kColourRowSliders; ++k) {
            QV_ViewControl* slider = findSlider(e + 1, k + 1);
            if (!slider) {
                slider = prototype->clone(false, nullptr, 0.0f, 0.0f);
                if (!slider) continue;
                char name[32];
                // The name lets the next layout find this clone instead of making another.
                std::snprintf(name, sizeof name, "*i*ColSlider_%d_%d", e + 1, k + 1);
                slider->setName(name);
                // Only a new clone is moved, by an offset from the pattern: with w = 100, row 3,
                // column 2 (e = 2, k = 1) lies 18 + 200 = 218 lower.
                slider->moveBy(false, false, 0.0f, kColourSliderPitch * float(k) + w * float(e));
            }
            // With showHsv the first three sliders bind components 5, 6 and 7 in place of 0, 1 and
            // 2; the last two keep 3 and 4.
            const int component = showHsv && k < 3 ? k + 5 : k;
            if (auto* field = dynamic_cast<QV_ColourComponentField*>(slider)) field->bindColourComponent(this, element, component);
            slider->setLayerMask(kColourShownSliderLayer);
        }
    }
    // Rows left from a colour with more elements are unbound as well as hidden, or their fields
    // would stay tied to that colour's elements. With n = 2 these are rows 3 to 16.
    if (n <= kColourSliderRows - 1) {
        for (int r = n + 1; r <= kColourSliderRows; ++r)
            for (int k = 1; k <= kColourRowSliders; ++k) {
                QV_ViewControl* slider = findSlider(r, k);
                if (!slider) break;
                if (auto* field = dynamic_cast<QV_ColourComponentField*>(slider)) field->bindColourComponent(nullptr, nullptr, k - 1);
                slider->setLayerMask(kColourHiddenSliderLayer);
            }
    }
    if (parentControl && parentControl->isVisible(true)) parentControl->setVisible(true, kAllLayers, false);
}

void QV_View_ColourView::createPalette(const QV_Rect& rect) {
    QV_ViewControl* root = controlHost().getRootViewControl();
    // Since each layout calls this, an attached palette or one found by name ends it here.
    if (palette || (root && QV_GuiObject::findObjectByName(root, "*i*ColPalette"))) return;
    auto* parentControl = dynamic_cast<QV_ViewControl*>(parent);
    if (!parentControl) return;
    auto* made = new QV_View_Palette(host_, rect);
    made->setVisible(isVisible(), kAllLayers, false);
    made->setEditFlags(getEditFlags());
    parentControl->addControl(made, kAllLayers, true);
    static const char* const kColourPaletteSlotColours[8] = {"grey40", "trans black", "grey20",      "invisible",
                                                   "grey60", "greyA0",      "trans white", "orange"};
    // The position in the table is the slot number.
    for (int i = 0; i < 8; ++i)
        made->setColour(controlHost().drawingResources().findColour(kColourPaletteSlotColours[i]), i);
    static const char* const kColourPaletteSettings[][2] = {
        {"Heading Height", "25.00"},      {"Label Font Size", "9.00"},   {"Label Inset Y", "3.00"},
        {"Integer Label Offset", "18.00"}, {"Default Cell Span X", "3"}, {"Default Cell Span Y", "2"},
        {"Cell Width", "18"},              {"Cell Height", "18"},         {"Margin X", "0.00"},
        {"Margin Y", "0.00"},              {"GraphicsPrefix", "iColPal_"}};
    for (const auto& property : kColourPaletteSettings) made->setProperty(property[0], 0, property[1]);
    // The new palette has no client yet: passing true joins the view to it, where the destructor
    // passes false to part them.
    made->disconnectClient(this, true);
    // Made by the view, not by the script: it is not written out.
    made->setStatusFlags(isActive(), true, false);
}

// The index is the port number, which matches the channel's place in the RGBA array, and the value
// must point to a float. updateEditor is not called, as it would write the channels back into the
// linked controls, one of which has just reported. An index outside 0 to 3 changes no channel, but
// the message still goes out.
void QV_View_ColourView::listenerValueChanged(int index, void* value, QV_ListenerRecord* record) {
    (void)record;
    if (editedColour && value) {
        auto channels = editedColour->getRGBA();
        if (index >= 0 && index < 4) {
            channels[size_t(index)] = *static_cast<const float*>(value);
            editedColour->setRGBA(channels[0], channels[1], channels[2], channels[3]);
        }
        QV_STD::printMessage("changing ColourProperty of %s", editedColour->getName());
        sendToRegistry(0, QV_ControlMessage::kColourChanged, 0, editedColour);
        postColourInfo();
    }
    redraw();
}

// --- Messages.

void QV_View_ColourView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kColourChanged && data && editedColour) {
        auto* changed = static_cast<QV_Object*>(data);
        // Another colour matters only when it is an element directly under the edited one; other
        // changes cause no redraw here.
        if (changed == editedColour) redraw();
        else if (auto* colour = dynamic_cast<QV_Colour*>(changed); colour && colour->isElement() && colour->parent == editedColour)
            redraw();
    } else if (type == QV_ControlMessage::kEditColour) {
        // An argument of 0 or more means the sender wants an answer, and is the slot sent back
        // with it. A negative one is a broadcast, which only a linked view or a main editor
        // follows; for others the return also skips the base class.
        if (argument >= 0) {
            setRequester(sender, argument);
        } else if (!portZeroLinked() && !mainEditor) {
            return;
        }
        auto* colour = static_cast<QV_Colour*>(data);
        if (colour) {
            // Only a view that is both a main editor and linked at port 0 turns down a colour
            // whose isAlive is false.
            if (colour->isAlive() || !portZeroLinked() || !mainEditor) {
                // setEditedColour is not used here: it could broadcast this message again, and it
                // would answer the requester before a choice was made.
                editedColour = colour;
                setLabelText(colour->getName());
                updateEditor();
                redraw();
            }
        } else if (argument == 1) {
            // Null clears the view only with argument 1; with any other argument the edited colour
            // stays.
            editedColour = nullptr;
            setLabelText("no colour");
            redraw();
        }
    } else if (type == QV_ControlMessage::kTextInputEnded && renaming_) {
        // The test of renaming_ above keeps the end of other text inputs from being taken for a
        // rename.
        finishColourRename(argument == 0);
    } else if (type == QV_ControlMessage::kOfferColours) {
        auto* colour = dynamic_cast<QV_Colour*>(sender);
        QV_STD::printMessage("Colour: %s", sender ? sender->getName() : "");
        // Here the sender is itself the colour on offer. Elements are left out, since they belong
        // to a gradient, and the flags are 0 when no data comes along.
        if (colour && colour->isAlive() && !colour->isElement()) {
            QV_STD::printMessage("Mutable!");
            const uint32_t flags = data ? *static_cast<const uint32_t*>(data) : 0u;
            controlHost().addMenuEntry(0, kColourItemType, colour->getName(), flags, colour);
        }
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}
