/*
 * Turns an SVG file or text into layers of paths and colours and draws them into a rectangle.
 * Parsing happens when the object is built or its text is replaced; painting works from the stored
 * layers. A layer has a loaded colour that stays as parsed and a working colour that is made from
 * it again when adjustments or alpha change. Painting first refreshes those colours, then works
 * out scale and offset, and only then turns the layers into spline segments, which depend on both.
 * Five named values steer the placement and can be nudged, written to the script and read back.
 */
#include "QV_View/SVG/QV_View_SVG.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "QV_View/SVG/SvgImage.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"

namespace {

// The order must match ValueIndex, because painting picks values by index while the script lines
// find them by these names. A renamed entry would no longer match lines already written.
constexpr const char* kValueNames[] = {"borderX", "borderY", "shiftX", "shiftY", "flexRatio"};
enum ValueIndex { kBorderX, kBorderY, kShiftX, kShiftY, kFlexRatio };
constexpr size_t kLayerNameLength = 63;
// Keeps a slot label to 30 characters at most: 22 for the layer, a space, "stroke" and the star.
constexpr size_t kSlotLayerNameLength = 22;
// Stands after the segments of a path in the shared list, so that the next path is not taken as
// its continuation.
constexpr SplineSegment kSeparatorSegment{QV_Geometry::kSeparator, QV_Geometry::kSeparator, QV_Geometry::kSeparator,
                                          QV_Geometry::kSeparator};

// Red goes in the top byte and alpha is always full: 0x12, 0x34, 0x56 gives 0x123456FF.
uint32_t opaquePacked(const SvgColour& colour) {
    return uint32_t(colour.r) << 24 | uint32_t(colour.g) << 16 | uint32_t(colour.b) << 8 | 0xFFu;
}

// Whether the shape has this paint; gradients keep their stops as elements, not their geometry.
bool colourFromPaint(const SvgPaint& paint, QV_Colour& colour) {
    if (paint.type == SvgPaint::kColour) {
        colour.setPacked(opaquePacked(paint.colour));
        return true;
    }
    // Without a usable paint the colour becomes zero and the layer is drawn only where an override
    // colour is set.
    if (paint.type != SvgPaint::kLinearGradient && paint.type != SvgPaint::kRadialGradient) {
        colour.setPacked(0);
        return false;
    }
    if (paint.stops.empty()) {
        colour.setPacked(opaquePacked(paint.colour));
        return true;
    }
    // The first stop lives in the colour itself and the later ones become its elements, so three
    // stops give one colour with two elements.
    colour.setPacked(opaquePacked(paint.stops.front().colour));
    colour.setLocation(paint.stops.front().offset);
    colour.setTemporary(false);
    for (size_t i = 1; i < paint.stops.size(); ++i) {
        auto* element = new QV_Colour();
        element->setPacked(opaquePacked(paint.stops[i].colour));
        element->setLocation(paint.stops[i].offset);
        element->setElement(true);
        colour.add(element);
    }
    return true;
}

}  // namespace

QV_View_SVG::QV_View_SVG(QV_GuiObjectHost* host, int32_t sourceId, const std::string& path) : QV_Shape(host, sourceId) {
    setName(QV_STD::fileNamePart(path.c_str()));
    buildLayers(SvgLayers::fromImage(Svg::parseFile(path)));
    createNamedValues();
}

QV_View_SVG::QV_View_SVG(const std::string& svgText) : QV_Shape(nullptr, 0) {
    setName("tmp");
    buildLayers(SvgLayers::fromImage(Svg::parse(svgText)));
    createNamedValues();
}

// Defined here, where QV_Colour is a complete type, as the layers' unique_ptr members need in
// order to delete their colours.
QV_View_SVG::~QV_View_SVG() = default;

// Replaces the layers and the document size but keeps the name, the named values and the solo
// index. Unlike reload, it sends no change message.
void QV_View_SVG::reloadFromText(const std::string& svgText) { buildLayers(SvgLayers::fromImage(Svg::parse(svgText))); }

// Must run once per object: painting indexes values_ without a check, and a second run would
// append the names again. Zero means no border, no shift and an even scale.
void QV_View_SVG::createNamedValues() {
    for (const char* name : kValueNames) {
        valueNames_.emplace_back(name);
        values_.push_back(0.0f);
    }
}

void QV_View_SVG::buildLayers(const SvgLayers& picture) {
    layers_.clear();
    documentWidth_ = picture.documentWidth;
    documentHeight_ = picture.documentHeight;
    // The picture's own grouping compares paints by their first colour; the layers compare the colours made
    // from them, which is the same test.
    for (const SvgLayer& source : picture.layers) {
        Layer layer;
        layer.name = source.name.substr(0, kLayerNameLength);
        layer.fill = std::make_unique<QV_Colour>();
        layer.stroke = std::make_unique<QV_Colour>();
        layer.hasFill = colourFromPaint(source.fill, *layer.fill);
        layer.hasStroke = colourFromPaint(source.stroke, *layer.stroke);
        // Copied only after the paint has filled the working colour, since this is the state that
        // later adjustments start from.
        layer.fillLoaded = std::make_unique<QV_Colour>(*layer.fill, nullptr);
        layer.strokeLoaded = std::make_unique<QV_Colour>(*layer.stroke, nullptr);
        layer.strokeWidth = source.strokeWidth;
        layer.opacity = source.opacity;
        layer.evenOdd = source.evenOdd;
        layer.visible = source.visible;
        layer.isMorph = source.isMorph;
        layer.morphPointCount = source.morphPointCount;
        layer.paths = source.paths;
        layers_.push_back(std::move(layer));
    }
    setWidth(documentWidth_);
    setHeight(documentHeight_);
    // The new colours have had no adjustments or alpha applied, so the next paint must run the
    // colour pass.
    coloursDirty_ = true;
}

const char* QV_View_SVG::getTypeName() const { return "scalable vector graphic"; }

bool QV_View_SVG::reload(bool withSiblings) {
    coloursDirty_ = true;
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
    return QV_Graphic::reload(withSiblings);
}

void QV_View_SVG::updateColours() {
    // After the last adjustment is removed, one more pass is needed to bring the loaded colours
    // back; adjustmentsApplied_ lets that pass through.
    if (!hasAdjustments() && !adjustmentsApplied_) return;
    float adjustments[kAdjustmentCount];
    for (int i = 0; i < kAdjustmentCount; ++i) adjustments[i] = getAdjustment(i);
    const auto renew = [&](std::unique_ptr<QV_Colour>& working, std::unique_ptr<QV_Colour>& loaded) {
        if (!working) return;
        if (!loaded) loaded = std::make_unique<QV_Colour>(*working, nullptr);
        // Starting from the loaded colour each time keeps adjustments and alpha from piling up
        // over repeated passes.
        working->copyFrom(loaded.get(), true);
        working->applyAdjustments(adjustments[0], adjustments[1], adjustments[2], adjustments[3], adjustments[4],
                                  adjustments[5]);
        working->scaleAlpha(paintAlpha_);
    };
    for (Layer& layer : layers_) {
        renew(layer.fill, layer.fillLoaded);
        renew(layer.stroke, layer.strokeLoaded);
    }
    adjustmentsApplied_ = hasAdjustments();
}

// A negative index shows all layers; an index past the last layer shows none.
void QV_View_SVG::setSoloLayer(int index) { soloLayer_ = index; }

// Appends to segments_ with the scale_ and offset_ that paint has just set, so it must not run
// before them.
void QV_View_SVG::appendLayerSegments(const Layer& layer, float value, bool& closed) {
    const auto place = [this](vecT<float> p) { return vecT<float>{p.x * scale_.x + offset_.x, p.y * scale_.y + offset_.y}; };
    const auto appendPath = [&](const vecT<float>* points, size_t count, bool pathClosed) {
        if (count == 0) return;
        const vecT<float> first = place(points[0]);
        vecT<float> last = first;
        // Neighbouring curves share an end point, so 7 points give two segments, from 0 and from
        // 3. Adding to k rather than subtracting from count avoids unsigned wrap-around on short
        // paths.
        for (size_t k = 0; k + 3 < count; k += 3) {
            const SplineSegment segment{place(points[k]), place(points[k + 1]), place(points[k + 2]),
                                        place(points[k + 3])};
            segments_.push_back(segment);
            last = segment.end;
        }
        // The closing line is added only if the path does not already end at its start, which
        // avoids a segment of no length.
        if (pathClosed && !(last == first)) segments_.push_back(QV_Geometry::straightSegment(last, first));
        segments_.push_back(kSeparatorSegment);
    };

    if (layer.isMorph && layer.paths.size() >= 2) {
        // Values outside 0..1 would pick paths past the keyframes.
        const float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
        // With three paths and a value of 0.75, t is 1.5, so i is 1, j is 2 and f is 0.5: halfway
        // between the second and third path. At 1.0 both indices are 2 and the last path is drawn
        // as it is.
        const float t = float(layer.paths.size() - 1) * v;
        const size_t i = std::min(size_t(t), layer.paths.size() - 1);
        const size_t j = v < 1.0f ? std::min(i + 1, layer.paths.size() - 1) : i;
        const float f = t - float(i);
        const SvgLayerPath& a = layer.paths[i];
        const SvgLayerPath& b = layer.paths[j];
        // The shortest of the three counts keeps both reads inside their paths; a negative
        // declared count becomes zero and draws nothing.
        const size_t count = std::min({size_t(std::max(layer.morphPointCount, 0)), a.points.size(), b.points.size()});
        morphPoints_.resize(count);
        for (size_t k = 0; k < count; ++k) morphPoints_[k] = a.points[k] + (b.points[k] - a.points[k]) * f;
        closed = a.closed && b.closed;
        appendPath(morphPoints_.data(), count, closed);
        return;
    }
    closed = true;
    for (const SvgLayerPath& path : layer.paths) {
        appendPath(path.points.data(), path.points.size(), path.closed);
        closed = closed && path.closed;
    }
}

void QV_View_SVG::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float, float alpha) {
    if (!context || !rect) return;
    if (coloursDirty_ || alpha != paintAlpha_) {
        // Forces the pass past its early return, because a change of alpha alone needs fresh
        // colours too. paintAlpha_ must be set before the call, which reads it.
        adjustmentsApplied_ = true;
        paintAlpha_ = alpha;
        updateColours();
        coloursDirty_ = false;
    }
    const float W = documentWidth_, H = documentHeight_;
    // A document without extent has nothing to place (and would divide by zero).
    if (!(W > 0.0f) || !(H > 0.0f) || layers_.empty()) return;
    const float bx = values_[kBorderX], by = values_[kBorderY];
    const float sx = rect->w / ((1.0f + bx) * W);
    const float sy = rect->h / ((1.0f + by) * H);
    // The smaller factor fits the whole picture in the rectangle. It also scales stroke widths, so
    // lines stay even when flexRatio stretches the shape.
    const float m = std::min(sx, sy);
    scale_ = values_[kFlexRatio] != 0.0f ? vecT<float>{sx, sy} : vecT<float>{m, m};
    offset_ = {rect->x - bx * sx + values_[kShiftX] * sx, rect->y - by * sy + values_[kShiftY] * sy};
    // Space left over is split evenly. A 100 by 100 document in a 200 by 100 rectangle without
    // borders is drawn at scale 1 with 100 to spare, so it moves right by 50.
    const float roomX = rect->w + 2.0f * bx * sx - W * scale_.x;
    if (roomX > 0.0f) offset_.x += roomX * 0.5f;
    const float roomY = rect->h + 2.0f * by * sy - H * scale_.y;
    if (roomY > 0.0f) offset_.y += roomY * 0.5f;

    context->setColour(0xFFFFFFFFu);
    int n = 0;
    for (size_t index = 0; index < layers_.size(); ++index) {
        if (soloLayer_ >= 0 && int(index) != soloLayer_) continue;
        const Layer& layer = layers_[index];
        // Counted before the visibility test, so a hidden layer still uses up its pair: with no
        // solo layer, hiding layer 0 leaves layer 1 on slots 2 and 3.
        const int slot = 2 * n++;
        if (!layer.visible) continue;
        segments_.clear();
        bool closed = true;
        appendLayerSegments(layer, value, closed);

        // Odd slots are fills and even ones strokes, as in getColourFlag. An override replaces the
        // picture's paint and takes alpha here, since only the working colours already contain it.
        QV_Colour* fillOverride = getColour(slot + 1);
        if (fillOverride || layer.hasFill) {
            if (fillOverride) context->setColourAt(fillOverride, 0.0f, alpha);
            else context->setColour(layer.fill.get());
            // The fill closes open sub-paths in its own copy; the stroke keeps them open.
            fillSegments_ = segments_;
            context->fillSplines(fillSegments_);
        }
        // The stroke comes after the fill so that it lies on top.
        QV_Colour* strokeOverride = getColour(slot);
        if (strokeOverride || layer.hasStroke) {
            if (strokeOverride) context->setColourAt(strokeOverride, 0.0f, alpha);
            else context->setColour(layer.stroke.get());
            context->strokeSplines(segments_, closed, layer.strokeWidth * m);
        }
    }
}

void QV_View_SVG::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Shape::writeScriptLines(file);
    const bool style = isWritingStyle();
    for (size_t i = 0; i < values_.size(); ++i) {
        // Zero is the starting value, so a style can leave it out.
        if (style && values_[i] == 0.0f) continue;
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='%s' id='0' value='%.2f'", name_, valueNames_[i].c_str(),
                     double(values_[i]));
    }
}

// Values are not limited to 0..1 here, so a script can set a shift that nudging cannot reach.
void QV_View_SVG::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    if (!name || !value) return;
    for (size_t i = 0; i < valueNames_.size(); ++i)
        if (valueNames_[i] == name) QV_STD::SScanf(value, "%f", &values_[i]);
}

int QV_View_SVG::getNumColours() const { return std::min(2 * int(layers_.size()), kMaxColours); }

// Tells whether the picture itself has the paint: index 5 asks for the fill of layer 2.
bool QV_View_SVG::getColourFlag(int index) const {
    if (index < 0 || index >= getNumColours()) return false;
    const Layer& layer = layers_[size_t(index / 2)];
    return index % 2 == 0 ? layer.hasStroke : layer.hasFill;
}

void QV_View_SVG::getColourName(int index, char* buffer, int size) const {
    if (!buffer || size <= 0) return;
    if (index < 0 || index >= getNumColours()) {
        QV_Shape::getColourName(index, buffer, size);
        return;
    }
    const std::string layerName = layers_[size_t(index / 2)].name.substr(0, kSlotLayerNameLength);
    const char* part = index % 2 == 0 ? "stroke" : "fill";
    // The star marks a paint found in the picture, as in "body fill*".
    QV_STD::snprintf(buffer, size_t(size), getColourFlag(index) ? "%s %s*" : "%s %s", layerName.c_str(), part);
}

int QV_View_SVG::getNumParameters() { return int(values_.size()); }

const char* QV_View_SVG::getParameterName(int index) {
    return index >= 0 && index < int(valueNames_.size()) ? valueNames_[size_t(index)].c_str() : "none";
}

void QV_View_SVG::nudgeParameter(int index, float delta) {
    // The info display shows the value being nudged.
    QV_InfoDisplayRecord* record = guiHost_ ? guiHost_->getInfoDisplayRecord(1) : nullptr;
    if (record) {
        record->source = this;
        record->setLabel("RRParam");
    }
    if (index >= 0 && index < int(values_.size())) {
        float& value = values_[size_t(index)];
        // A delta of 5 adds 0.05. A script value outside 0..1 is pulled to the nearer limit by the
        // first nudge.
        value = std::clamp(value + delta * 0.01f, 0.0f, 1.0f);
        if (record) {
            char text[64];
            std::snprintf(text, sizeof text, "%s: %.2f", valueNames_[size_t(index)].c_str(), double(value));
            record->setValueText(text);
        }
    }
    // Posted after the text is filled in, so that the display gets the new value; a picture built
    // from text alone has no host and skips this.
    if (guiHost_) {
        guiHost_->postInfoDisplayRecord(1, false);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
    }
}
