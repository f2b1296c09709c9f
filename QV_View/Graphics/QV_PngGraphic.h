#pragma once
// A bitmap graphic made from one image file (type "png"). Decoding and drawing are the platform subclass's work;
// this class keeps the file name, loads on the image loader's request and applies the image adjustments to
// freshly decoded pixels.
#include <cstdint>

#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_PngGraphic : public QV_Graphic {
public:
    static constexpr int kFileNameSize = 256;
    static constexpr int kImagesPerBroadcast = 10;

    // Named after the file without its extension; a file name longer than 30 characters gives "png N". A file
    // name longer than 255 characters is cut.
    QV_PngGraphic(QV_GuiObjectHost* host, const char* fileName, int32_t sourceId);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getTypeName() const override;
    // Bitmaps come from their files and are never written into the script.
    void writeScriptLines(FILE* file) override;

    virtual int getImageCount() const;
    virtual const char* getFileName() const;
    // This graphic or one of its following siblings with that file name; null when none.
    virtual QV_PngGraphic* findByFileName(const char* name);
    virtual bool isLoaded() = 0;
    virtual bool ensureLoaded() = 0;
    virtual bool loadIfNeeded() = 0;
    // Premultiplied RGBA pixels as decoded; gamma is the editor's graphics gamma.
    virtual void applyAdjustments(uint8_t* pixels, int pixelCount, float gamma);

protected:
    int32_t imageCount_ = 1;
    float imageHeight_ = 1.0f;
    char fileName_[kFileNameSize] = {};
};
