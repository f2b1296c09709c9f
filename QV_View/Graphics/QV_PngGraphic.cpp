/*
 * Holds the file name and the derived graphic name of a bitmap, answers load broadcasts and
 * adjusts decoded pixels. Loading itself goes through the subclass's isLoaded and loadIfNeeded,
 * and applyAdjustments records in transparent_ what the pixel pass reports.
 */
#include "QV_View/Graphics/QV_PngGraphic.h"

#include <cstring>

#include "QV_View/Drawing/QV_GraphicPixels.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_PngGraphic::QV_PngGraphic(QV_GuiObjectHost* host, const char* fileName, int32_t sourceId)
    : QV_Graphic(host, sourceId) {
    const char* text = fileName ? fileName : "";
    const size_t length = strnlen(text, kFileNameSize - 1);
    std::memcpy(fileName_, text, length);
    fileName_[length] = 0;
    if (length > 30) {
        QV_STD::snprintf(name_, sizeof name_, "png %d", nextGraphicNumber());
    } else {
        char name[kNameSize] = {};
        std::memcpy(name, fileName_, length);
        // Cuts the last four characters as the extension: "knob.png" becomes "knob". Names of four
        // characters or fewer stay whole, so the cut cannot leave an empty name.
        if (length >= 5) name[length - 4] = 0;
        setName(name);
    }
    bitmapFlag_ = 1;
}

void QV_PngGraphic::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kWriteScript && userCount_ == 0) return;
    if (type == QV_ControlMessage::kLoadImages && userCount_ > 0 && data && !isLoaded()) {
        // The counter belongs to the sender and is shared by the graphics that get the broadcast.
        // It rises before the load, so a failed load uses up a turn too; after ten the rest wait
        // for another broadcast.
        int& loadedInBroadcast = *static_cast<int*>(data);
        if (loadedInBroadcast < kImagesPerBroadcast) {
            ++loadedInBroadcast;
            loadIfNeeded();
        }
    }
    QV_Graphic::receiveMessage(sender, type, argument, data);
}

const char* QV_PngGraphic::getTypeName() const { return "png"; }

void QV_PngGraphic::writeScriptLines(FILE*) {}

int QV_PngGraphic::getImageCount() const { return imageCount_; }

const char* QV_PngGraphic::getFileName() const { return fileName_; }

QV_PngGraphic* QV_PngGraphic::findByFileName(const char* name) {
    if (!name) return nullptr;
    // Looks only forward, so call it on the first sibling to search them all.
    for (QV_Tree* node = this; node; node = node->next) {
        auto* graphic = dynamic_cast<QV_PngGraphic*>(node);
        if (graphic && std::strcmp(graphic->fileName_, name) == 0) return graphic;
    }
    return nullptr;
}

void QV_PngGraphic::applyAdjustments(uint8_t* pixels, int pixelCount, float gamma) {
    QV_GraphicPixels::Adjustments adjustments{};
    for (int i = 0; i < kAdjustmentCount; ++i) adjustments[size_t(i)] = getAdjustment(i);
    transparent_ = QV_GraphicPixels::applyAdjustments(pixels, pixelCount, gamma, adjustments, hasAdjustments());
}
