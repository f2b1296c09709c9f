/*
 * Loads PNG files into graphics on demand and shares the prepared images through a process-wide
 * cache. The path constructor stores names only; a size query, a paint or getCGImage on a graphic
 * without an image goes through loadIntoFields to loadImagePNG_withURL. That takes the image from
 * the cache or decodes the file, lets PreRenderImage adjust a copy and stores the result under its
 * path. One lock guards the cache, and when the last live graphic goes the cache is emptied.
 */
#include "QV_View/Graphics/QV_CG_Graphic.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <memory>

#include "Platform/CoreGraphics/PngDecoder.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace CG = Platform::CoreGraphics;

namespace {

// Pre-rendered images by file path, shared by every graphic of a file while one of them lives.
struct PngImageCache {
    std::mutex lock;
    std::map<std::string, CG::ImageRef> images;
};

// Built on the first call, so a graphic created while other static objects are being set up still
// finds it ready.
PngImageCache& pngImageCache() {
    static PngImageCache cache;
    return cache;
}

std::atomic<int> liveCgGraphics{0};
std::atomic<int> preRenderCountdown{0};

// Reports graphics still alive when the process's static objects go (a leak: every graphic belongs to an editor).
struct LiveCgGraphicsReport {
    ~LiveCgGraphicsReport() {
        if (const int alive = liveCgGraphics.load())
            QV_STD::printMessage("imagesused after destruction of static memory: %d", alive);
    }
} liveCgGraphicsReport;

// The last path component when it is ASCII of at most 63 characters.
bool asciiFileName(const std::string& path, std::string& out) {
    const size_t slash = path.find_last_of('/');
    // The name is written before the checks, so the caller has it even when the answer is false;
    // the path constructor filters that text. "/a/knob.png" gives "knob.png", and a path without a
    // slash is taken whole.
    out = slash == std::string::npos ? path : path.substr(slash + 1);
    if (out.size() > size_t(QV_CG_Graphic::kMaxFileNameLength)) return false;
    for (char c : out)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

QV_CG_Graphic::QV_CG_Graphic(QV_GuiObjectHost* host, const std::string& path, int32_t sourceId)
    : QV_PngGraphic(host, "not yet", sourceId), url_(path) {
    ++liveCgGraphics;
    // No size until the image is loaded: a file that cannot be decoded reports 0.
    setWidth(0.0f);
    setHeight(0.0f);
    std::string fileName;
    if (!asciiFileName(path, fileName)) {
        // Not ASCII or too long: keep what fits of the bytes below 0x80.
        std::string kept;
        for (char c : fileName)
            if (static_cast<unsigned char>(c) < 0x80 && kept.size() < size_t(kMaxFileNameLength)) kept += c;
        fileName = kept;
    }
    // Clearing the buffer first leaves zeros after the copied name. Both ways above limit the name
    // to kMaxFileNameLength bytes.
    std::memset(fileName_, 0, sizeof fileName_);
    std::memcpy(fileName_, fileName.data(), fileName.size());
    // Names shorter than the extension keep their whole text.
    std::string name = fileName.size() <= size_t(kMaxObjectNameLength)
                           ? (fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : fileName)
                           : fileName.substr(0, size_t(kMaxObjectNameLength));
    // The last four characters are dropped without a look at them, so "knob.png" becomes "knob"
    // when the name is short enough for an object name; a longer one is cut at the limit instead.
    setName(name);
}

// Wraps a finished image. url_ stays empty, so loading and cache removal do nothing here, and an
// image dropped by unload cannot be loaded again.
QV_CG_Graphic::QV_CG_Graphic(CG::ImageRef image, const std::string& name)
    : QV_PngGraphic(nullptr, "not yet", 0), image_(std::move(image)) {
    ++liveCgGraphics;
    if (image_) {
        setWidth(float(image_->width));
        setHeight(float(image_->height));
        transparent_ = image_->alphaInfo == CG::AlphaInfo::PremultipliedLast;
    }
    setName(name.substr(0, size_t(kMaxObjectNameLength)));
}

QV_CG_Graphic::~QV_CG_Graphic() {
    // The decrement and the test are one atomic step, so only one destructor sees the count reach
    // 0.
    if (--liveCgGraphics == 0) {
        PngImageCache& cache = pngImageCache();
        std::lock_guard<std::mutex> guard(cache.lock);
        cache.images.clear();
    }
}

int QV_CG_Graphic::getLiveCount() { return liveCgGraphics.load(); }

size_t QV_CG_Graphic::getCacheEntryCount() {
    PngImageCache& cache = pngImageCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.images.size();
}

// Index 2 is neutral, and an index outside 0 to 4 is treated the same way.
float QV_CG_Graphic::gammaForIndex(int32_t index) {
    static constexpr float kGammas[] = {1.3f, 1.15f, 1.0f, 0.9f, 0.8f};
    return index >= 0 && index < 5 ? kGammas[index] : 1.0f;
}

void QV_CG_Graphic::addUser(QV_ViewControl* user) {
    QV_PngGraphic::addUser(user);
    // With the editor enabled the image is loaded as soon as a control uses it instead of at the
    // first paint.
    if (guiHost_ && guiHost_->isEditorEnabled()) loadIntoFields();
}

bool QV_CG_Graphic::loadIntoFields() {
    if (url_.empty()) return false;
    // True means the load failed, here and in loadImagePNG_withURL. An empty path is no failure;
    // there is nothing to load.
    loadFailed_ = loadImagePNG_withURL(url_);
    return loadFailed_;
}

// Size queries load the image first: the graphic's size is the image's.
float QV_CG_Graphic::getWidth() const {
    // The load changes fields, hence the cast in a const method. The test looks at image_ alone,
    // so a file that failed is tried again at the next query.
    if (!image_) const_cast<QV_CG_Graphic*>(this)->loadIntoFields();
    return QV_PngGraphic::getWidth();
}

float QV_CG_Graphic::getHeight() const {
    if (!image_) const_cast<QV_CG_Graphic*>(this)->loadIntoFields();
    return QV_PngGraphic::getHeight();
}

bool QV_CG_Graphic::isLoaded() { return image_ != nullptr; }

bool QV_CG_Graphic::ensureLoaded() {
    if (!loadFailed_ && image_) return false;
    return loadIntoFields();
}

bool QV_CG_Graphic::loadIfNeeded() {
    if (image_) return true;
    return loadIntoFields();
}

CG::ImageRef QV_CG_Graphic::getCGImage() {
    if (!image_) loadIntoFields();
    return image_;
}

// Graphics that already hold the image keep it through their own reference; the next load of this
// path reads the file again. The lock is released on return, which reload depends on, because
// loading takes the same lock, and it cannot be taken twice by one thread.
void QV_CG_Graphic::removeFromCache() {
    if (url_.empty()) return;
    PngImageCache& cache = pngImageCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.images.erase(url_);
}

bool QV_CG_Graphic::unload(bool withSiblings) {
    removeFromCache();
    image_.reset();
    return QV_PngGraphic::unload(withSiblings);
}

bool QV_CG_Graphic::reload(bool withSiblings) {
    if (!image_) return QV_PngGraphic::reload(withSiblings);
    // The entry has to go before the load, or the old image would come straight back from the
    // cache. The message is sent after it, so views that react find the new image.
    removeFromCache();
    image_.reset();
    const bool failed = loadIntoFields();
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
    // The base call stands on the left of the || so that it runs even when the load failed.
    return QV_PngGraphic::reload(withSiblings) || failed;
}

void QV_CG_Graphic::paintInRect(QV_Context* context, const QV_Rect* rect, float) {
    if (!image_) loadIntoFields();
    auto* cg = dynamic_cast<QV_CG_Context*>(context);
    // A context of another kind makes the cast null, and nothing is drawn.
    if (!image_ || !cg || !rect) return;
    cg->drawCGImage(image_, *rect);
}

void QV_CG_Graphic::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float angle,
                          float alpha) {
    if (!image_) loadIntoFields();
    auto* cg = dynamic_cast<QV_CG_Context*>(context);
    if (!image_ || !cg || !rect) return;
    cg->drawCGImage(image_, *rect, angle, alpha);
}

bool QV_CG_Graphic::loadImagePNG_withURL(const std::string& path) {
    PngImageCache& cache = pngImageCache();
    // Held during decoding too, so two graphics of one file cannot both decode it; the second
    // waits and finds the entry.
    std::lock_guard<std::mutex> guard(cache.lock);
    const CG::ColorSpace screen = CG::screenColorSpace();
    auto cached = cache.images.find(path);
    if (cached != cache.images.end()) {
        if (colourSpaceGeneration_ != screen.generation)
            QV_STD::printMessage("Pic %s has wrong ColourSpace (%d - %d)", fileName_, int(colourSpaceGeneration_),
                                 int(screen.generation));
        if (!(screen == colourSpace_))
            QV_STD::printMessage("Pic %s has been craeted using other ColourSpace", fileName_);
        image_ = cached->second;
    } else {
        colourSpaceGeneration_ = screen.generation;
        std::string reason;
        std::shared_ptr<CG::Image> decoded = CG::decodePngFile(path, &reason);
        if (!decoded) {
            std::string name;
            if (asciiFileName(path, name)) QV_STD::printMessage("Error! loading %s failed!", name.c_str());
            else QV_STD::printMessage("Error! loading Image failed! debug QV_CG_Graphic::loadImagePNG_withURL");
            if (reason.starts_with("not a regular file"))
                QV_STD::printMessage("ERROR: '%s' is %s: not read", path.c_str(), reason.c_str());
            return true;
        }
        colourSpace_ = screen;
        // Without a host, index 2 selects gamma 1.0.
        const float gamma = gammaForIndex(guiHost_ ? guiHost_->drawingResources().getGraphicsGamma() : 2);
        CG::ImageRef rendered = PreRenderImage(*decoded, colourSpace_, fileName_, this, gamma);
        // A null result, which means there was no memory for the pixels, is not stored, so a later
        // load tries again.
        if (rendered) cache.images[path] = rendered;
        image_ = rendered;
    }
    if (image_) {
        imageHeight_ = float(image_->height);
        transparent_ = image_->alphaInfo == CG::AlphaInfo::PremultipliedLast;
    } else {
        transparent_ = false;
    }
    setWidth(image_ ? float(image_->width) : 0.0f);
    setHeight(image_ ? float(image_->height) : 0.0f);
    return false;
}

CG::ImageRef QV_CG_Graphic::PreRenderImage(const CG::Image& source, const CG::ColorSpace& colourSpace,
                                           const char*, QV_CG_Graphic* graphic, float gamma) {
    // Limits the log: the first call finds 0, logs and sets 100; the next 100 calls count down
    // silently and the one after logs again.
    if (preRenderCountdown.fetch_sub(1) <= 0) {
        QV_CG_Context::logColorSpace(colourSpace, "PreRenderImage");
        preRenderCountdown = 100;
    }
    auto image = std::make_shared<CG::Image>();
    try {
        // Works on a copy because the adjustments write into the pixels and the source is const.
        // Running out of memory gives null, which the loader turns into a size of 0.
        image->pixels = source.pixels;
    } catch (const std::bad_alloc&) {
        QV_STD::printMessage("if (!data)");
        return nullptr;
    }
    image->width = source.width;
    image->height = source.height;
    const int pixelCount = source.width * source.height;
    bool transparent = false;
    if (graphic) {
        // The adjustments come first, and the graphic is asked about transparency afterwards.
        graphic->applyAdjustments(image->pixels.data(), pixelCount, gamma);
        transparent = graphic->hasTransparency();
    } else {
        // Pixels take four bytes with alpha last, so pixel 2 has its alpha at byte 11. The scan
        // stops at the first value other than 255.
        for (int i = 0; i < pixelCount && !transparent; ++i) transparent = image->pixels[size_t(i) * 4 + 3] != 255;
    }
    // The loader reads this back to set transparent_, so the flag and the image agree.
    image->alphaInfo = transparent ? CG::AlphaInfo::PremultipliedLast : CG::AlphaInfo::NoneSkipLast;
    return image;
}
