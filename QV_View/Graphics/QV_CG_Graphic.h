#pragma once
// A PNG graphic drawn through the drawing layer: decoded from its file on first need, pre-rendered once with the
// image adjustments and the editor's graphics gamma, and shared through a process-wide cache (file path ->
// image) with every other graphic of the same file. A graphic made from an image it adopted never loads.
//
// The cache takes one lock around every access, so the GUI thread and the image loader may load at once; a
// graphic's own fields have no lock: the loader never touches a graphic the GUI thread destroys (the view
// manager joins the loader first).
#include <cstdint>
#include <string>

#include "Platform/CoreGraphics/DrawingTypes.h"
#include "Platform/CoreGraphics/Image.h"
#include "QV_View/Graphics/QV_PngGraphic.h"

class QV_CG_Graphic : public QV_PngGraphic {
public:
    static constexpr int kMaxFileNameLength = 63;
    static constexpr int kMaxObjectNameLength = 30;

    // From a file; nothing is loaded yet.
    QV_CG_Graphic(QV_GuiObjectHost* host, const std::string& path, int32_t sourceId);
    // Adopts the image; named after the first 30 characters of the name.
    QV_CG_Graphic(Platform::CoreGraphics::ImageRef image, const std::string& name);
    ~QV_CG_Graphic() override;

    void addUser(QV_ViewControl* user) override;
    float getWidth() const override;
    float getHeight() const override;
    bool reload(bool withSiblings) override;
    bool unload(bool withSiblings) override;
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;
    void paintInRect(QV_Context* context, const QV_Rect* rect, float value) override;
    bool isLoaded() override;
    // Answers whether the (last) load failed; a failed file is tried again at every call.
    bool ensureLoaded() override;
    bool loadIfNeeded() override;

    // The image, loading it first; may still be null.
    virtual Platform::CoreGraphics::ImageRef getCGImage();
    // Answers true when the file could not be decoded.
    virtual bool loadImagePNG_withURL(const std::string& path);

    // Pixels of the decoded image after the adjustments and the gamma; opaque results carry no alpha. Null
    // (with "if (!data)") when the pixels cannot be allocated.
    static Platform::CoreGraphics::ImageRef PreRenderImage(const Platform::CoreGraphics::Image& source,
                                                          const Platform::CoreGraphics::ColorSpace& colourSpace,
                                                          const char* label, QV_CG_Graphic* graphic, float gamma);
    // The graphics gamma of a gamma index (0..4); the neutral 1.0 outside.
    static float gammaForIndex(int32_t index);

    const std::string& getPath() const { return url_; }
    bool hasLoadFailed() const { return loadFailed_; }
    static int getLiveCount();
    static size_t getCacheEntryCount();

private:
    void removeFromCache();
    bool loadIntoFields();

    Platform::CoreGraphics::ImageRef image_;
    std::string url_;
    Platform::CoreGraphics::ColorSpace colourSpace_;
    bool loadFailed_ = false;
    uint32_t colourSpaceGeneration_ = 0;
};
