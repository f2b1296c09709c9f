// The document walk: inherited presentation state per element, shapes turned into paths, gradients resolved by
// id once the whole text is read, and the viewBox mapped onto the document size.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgPathData.h"
#include "QV_View/SVG/SvgStyle.h"
#include "QV_View/SVG/SvgXmlReader.h"
#include "VoxarumFrame/Filesystem/QV_StartFile.h"

namespace Svg {

namespace {

// Bounds the walk along gradient references, so two gradients that refer to each other cannot loop
// forever.
constexpr int kMaxHrefChain = 32;
// Counted per gradient; further stops are dropped.
constexpr size_t kMaxStops = 256;

// A paint as the element states it. A kUrl paint holds only the gradient's id, without the '#',
// until the whole text has been read.
struct PaintSpec {
    enum Kind { kNone, kColour, kUrl } kind = kNone;
    SvgColour colour;
    std::string url;
};

// What an element hands down. Each element works on a copy of its parent's state, so a change
// reaches the element and its children but not its siblings. The transform is accumulated from the
// root, and strokeWidth already includes its scale.
struct State {
    Matrix transform = kIdentity;
    std::string id;
    PaintSpec fill{PaintSpec::kColour, {0, 0, 0, 255}, {}};
    PaintSpec stroke;
    float strokeWidth = 1.0f;
    float opacity = 1.0f;
    float fontSize = 16.0f;
    int fillRule = 0;
    bool visible = true;
    bool hidden = false;  // inside defs, clip paths, masks, patterns, markers or symbols: never drawn
};

// Either has stops of its own or names another gradient in href that supplies them. Positions and
// directions are not kept.
struct Gradient {
    int type = SvgPaint::kLinearGradient;
    std::string href;
    std::vector<SvgStop> stops;
};

// Holds the gradient ids beside the shape, because a gradient may be defined after the shape that
// uses it; finish replaces them with real paints.
struct PendingShape {
    SvgShape shape;
    std::string fillUrl, strokeUrl;
};

// Reads one document: read walks the tags with a stack of states and collects shapes and
// gradients, then finish resolves the paints and fits the drawing to the document size. The
// members describe a single document, so each parse uses a new reader.
class DocumentReader {
public:
    SvgImage read(std::string_view text);

private:
    void startElement(const SvgXmlReader::Tag& tag, State& state);
    void applyProperty(std::string_view key, std::string_view value, State& state) const;
    void applyAttributes(const SvgXmlReader::Tag& tag, State& state) const;
    void addShape(const SvgXmlReader::Tag& tag, const State& state);
    void addStop(const SvgXmlReader::Tag& tag);
    float length(const SvgXmlReader::Tag& tag, std::string_view key, float percentBase, float fontSize) const;
    SvgPaint resolve(const std::string& url) const;
    void finish(SvgImage& image);

    std::vector<PendingShape> shapes_;
    std::map<std::string, Gradient, std::less<>> gradients_;
    // Points into gradients_, whose nodes keep their address when more entries are inserted. It is
    // null while no gradient accepts stops.
    Gradient* openGradient_ = nullptr;
    size_t pointBudget_ = kMaxPoints;
    bool seenRoot_ = false;
    std::optional<float> width_, height_;
    std::optional<std::array<float, 4>> viewBox_;
};

// The "key: value; ..." items of a style attribute.
template <typename Visit>
void forEachStyleItem(std::string_view style, Visit&& visit) {
    while (!style.empty()) {
        const size_t semi = style.find(';');
        const std::string_view item = style.substr(0, semi);
        // An item without a colon is skipped, so "fill:red; stroke" visits only fill. The key
        // arrives trimmed, the value does not.
        if (const size_t colon = item.find(':'); colon != std::string_view::npos)
            visit(trim(item.substr(0, colon)), item.substr(colon + 1));
        if (semi == std::string_view::npos) break;
        style.remove_prefix(semi + 1);
    }
}

PaintSpec parsePaint(std::string_view value, const PaintSpec& inherited) {
    value = trim(value);
    if (value == "none") return {};
    if (value == "inherit") return inherited;
    if (value.starts_with("url(")) {
        const size_t hash = value.find('#');
        const size_t close = value.find(')');
        // In "url(#sky)" the hash is at 4 and the bracket at 8, which leaves "sky". A reference
        // without either of them paints nothing.
        if (hash == std::string_view::npos || close == std::string_view::npos || close < hash) return {};
        return {PaintSpec::kUrl, {}, std::string(value.substr(hash + 1, close - hash - 1))};
    }
    if (const auto colour = parseColour(value)) return {PaintSpec::kColour, *colour, {}};
    return inherited;  // an unreadable paint keeps what the element inherited
}

void DocumentReader::applyProperty(std::string_view key, std::string_view value, State& state) const {
    value = trim(value);
    if (key == "fill") {
        state.fill = parsePaint(value, state.fill);
    } else if (key == "stroke") {
        state.stroke = parsePaint(value, state.stroke);
    } else if (key == "stroke-width") {
        // The width is scaled at once by the transform known so far, which is why applyAttributes
        // handles the transform before the properties. Negative widths are ignored.
        if (const auto w = parseLength(value, 100.0f, state.fontSize); w && *w >= 0.0f)
            state.strokeWidth = *w * averageScale(state.transform);
    } else if (key == "opacity") {
        size_t pos = 0;
        float v = 1.0f;
        if (readNumber(value, pos, v)) state.opacity = std::clamp(v, 0.0f, 1.0f);
    } else if (key == "fill-rule") {
        state.fillRule = value == "evenodd" ? 1 : 0;
    } else if (key == "display") {
        // Once an ancestor is hidden, no value on a child can show it again.
        state.visible = state.visible && value != "none";
    } else if (key == "font-size") {
        // The inherited size is the base for percentages, so 150% of 16 gives 24.
        if (const auto s = parseLength(value, state.fontSize, state.fontSize); s && *s > 0.0f) state.fontSize = *s;
    }
}

// The order matters: the transform comes first because stroke widths depend on it, and the style
// attribute comes last so that its items override the plain attributes.
void DocumentReader::applyAttributes(const SvgXmlReader::Tag& tag, State& state) const {
    if (const std::string* transform = tag.find("transform")) {
        const float before = averageScale(state.transform);
        state.transform = multiply(state.transform, parseTransform(*transform));
        const float after = averageScale(state.transform);
        // The inherited width carries the parent's scale and only needs the ratio. A width of 4
        // under an average scale of 2 becomes 12 when the element brings the scale to 6. A parent
        // scale of 0 is left out, as it would divide by zero.
        if (before > 0.0f) state.strokeWidth *= after / before;
    }
    // An element without an id keeps the one of its nearest ancestor, so the shapes of a named
    // group share a name and can share a layer.
    if (const std::string* id = tag.find("id"); id && !id->empty())
        state.id = id->substr(0, kMaxIdLength);
    for (const auto& [key, value] : tag.attributes) applyProperty(key, value, state);
    if (const std::string* style = tag.find("style"))
        forEachStyleItem(*style,
                         [&](std::string_view key, std::string_view value) { applyProperty(key, value, state); });
}

// A missing or unreadable length counts as 0.
float DocumentReader::length(const SvgXmlReader::Tag& tag, std::string_view key, float percentBase,
                             float fontSize) const {
    const std::string* value = tag.find(key);
    if (!value) return 0.0f;
    return parseLength(*value, percentBase, fontSize).value_or(0.0f);
}

void DocumentReader::addShape(const SvgXmlReader::Tag& tag, const State& state) {
    if (shapes_.size() >= kMaxShapes) return;
    // Percentages refer to the viewBox size, else to the document size, else to 100.
    const float baseW = viewBox_ ? (*viewBox_)[2] : width_.value_or(100.0f);
    const float baseH = viewBox_ ? (*viewBox_)[3] : height_.value_or(100.0f);
    const float fs = state.fontSize;
    PathBuilder builder(pointBudget_);
    const std::string_view name = tag.name;
    if (name == "path") {
        if (const std::string* d = tag.find("d")) builder.pathData(*d);
    } else if (name == "rect") {
        // A radius of -1 marks an absent attribute, which lets PathBuilder::rect copy the other
        // radius; 0 would mean a sharp corner.
        const float rx = tag.find("rx") ? length(tag, "rx", baseW, fs) : -1.0f;
        const float ry = tag.find("ry") ? length(tag, "ry", baseH, fs) : -1.0f;
        builder.rect(length(tag, "x", baseW, fs), length(tag, "y", baseH, fs), length(tag, "width", baseW, fs),
                     length(tag, "height", baseH, fs), rx, ry);
    } else if (name == "circle") {
        // A percentage radius refers to the diagonal divided by the square root of 2. For a 300 x
        // 400 viewBox that is 500 / 1.414, about 353.6, so 10% gives 35.36.
        const float r = length(tag, "r", std::hypot(baseW, baseH) / std::sqrt(2.0f), fs);
        builder.ellipse(length(tag, "cx", baseW, fs), length(tag, "cy", baseH, fs), r, r);
    } else if (name == "ellipse") {
        builder.ellipse(length(tag, "cx", baseW, fs), length(tag, "cy", baseH, fs), length(tag, "rx", baseW, fs),
                        length(tag, "ry", baseH, fs));
    } else if (name == "line") {
        builder.moveTo(length(tag, "x1", baseW, fs), length(tag, "y1", baseH, fs));
        builder.lineTo(length(tag, "x2", baseW, fs), length(tag, "y2", baseH, fs));
    } else if (name == "polyline" || name == "polygon") {
        if (const std::string* points = tag.find("points")) builder.polyline(*points, name == "polygon");
    } else {
        return;
    }
    std::vector<SvgPath> paths = builder.take();
    // Elements that draw nothing, such as a rectangle of width 0, leave no shape and so take no
    // layer number.
    if (paths.empty()) return;
    const Matrix& m = state.transform;
    for (SvgPath& path : paths)
        for (size_t i = 0; i + 1 < path.pts.size(); i += 2) {
            // Both old coordinates are needed for both results, hence the copies. The matrix {2,
            // 0, 0, 2, 10, 0} takes (3, 4) to (16, 8).
            const float x = path.pts[i], y = path.pts[i + 1];
            path.pts[i] = m[0] * x + m[2] * y + m[4];
            path.pts[i + 1] = m[1] * x + m[3] * y + m[5];
        }
    PendingShape pending;
    SvgShape& shape = pending.shape;
    shape.id = state.id;
    shape.opacity = state.opacity;
    shape.strokeWidth = state.strokeWidth;
    shape.fillRule = state.fillRule;
    shape.visible = state.visible;
    shape.paths = std::move(paths);
    const auto setPaint = [](const PaintSpec& spec, SvgPaint& paint, std::string& url) {
        if (spec.kind == PaintSpec::kColour) {
            paint.type = SvgPaint::kColour;
            paint.colour = spec.colour;
        } else if (spec.kind == PaintSpec::kUrl) {
            // The paint type stays kNone until finish looks the gradient up.
            url = spec.url;
        }
    };
    setPaint(state.fill, shape.fill, pending.fillUrl);
    setPaint(state.stroke, shape.stroke, pending.strokeUrl);
    shapes_.push_back(std::move(pending));
}

// Stops outside an accepted gradient are ignored. As with shapes, the style items are read after
// the attributes and win over them.
void DocumentReader::addStop(const SvgXmlReader::Tag& tag) {
    if (!openGradient_ || openGradient_->stops.size() >= kMaxStops) return;
    SvgStop stop;
    const auto readStop = [&stop](std::string_view key, std::string_view value) {
        value = trim(value);
        if (key == "offset") {
            size_t pos = 0;
            float v = 0.0f;
            if (readNumber(value, pos, v)) {
                // "50%" and "0.5" both give 0.5.
                if (pos < value.size() && value[pos] == '%') v /= 100.0f;
                stop.offset = std::clamp(v, 0.0f, 1.0f);
            }
        } else if (key == "stop-color") {
            if (const auto colour = parseColour(value)) stop.colour = *colour;
        }
    };
    for (const auto& [key, value] : tag.attributes) readStop(key, value);
    if (const std::string* style = tag.find("style")) forEachStyleItem(*style, readStop);
    openGradient_->stops.push_back(stop);
}

void DocumentReader::startElement(const SvgXmlReader::Tag& tag, State& state) {
    const std::string_view name = tag.name;
    // Only the first svg element sets the size and viewBox; a nested one acts as a plain group.
    if (name == "svg" && !seenRoot_) {
        seenRoot_ = true;
        if (const std::string* vb = tag.find("viewBox")) {
            std::array<float, 4> v{};
            size_t pos = 0;
            int n = 0;
            while (n < 4 && readNumber(*vb, pos, v[n])) ++n;
            // A viewBox counts only with four numbers and a positive width and height, as finish
            // divides by both sizes.
            if (n == 4 && v[2] > 0.0f && v[3] > 0.0f) viewBox_ = v;
        }
        const auto dimension = [&](std::string_view key) -> std::optional<float> {
            const std::string* value = tag.find(key);
            // A percentage has no base at the root, so it is treated as not given and the size
            // comes from the viewBox or the drawing.
            if (!value || value->find('%') != std::string::npos) return std::nullopt;
            const auto v = parseLength(*value, 0.0f, state.fontSize);
            if (v && *v > 0.0f) return v;
            return std::nullopt;
        };
        width_ = dimension("width");
        height_ = dimension("height");
    }
    if (name == "linearGradient" || name == "radialGradient") {
        // Cleared before the early return, so that the stops of a gradient without an id cannot
        // end up in an earlier gradient.
        openGradient_ = nullptr;
        const std::string* id = tag.find("id");
        if (!id || gradients_.size() >= kMaxGradients) return;
        Gradient& g = gradients_[id->substr(0, kMaxIdLength)];
        // A repeated id starts afresh, so the later definition replaces the earlier one with its
        // stops.
        g = Gradient{};
        g.type = name == "linearGradient" ? SvgPaint::kLinearGradient : SvgPaint::kRadialGradient;
        const std::string* href = tag.find("xlink:href");
        if (!href) href = tag.find("href");
        // Cut to the same length as the map keys, so that long ids still match.
        if (href && href->starts_with('#')) g.href = href->substr(1, kMaxIdLength);
        if (!tag.selfClosing) openGradient_ = &g;
        return;
    }
    if (name == "stop") {
        addStop(tag);
        return;
    }
    applyAttributes(tag, state);
    // The flag is copied down to all descendants. Gradients in defs are still collected, because
    // they are handled above without looking at it.
    if (name == "defs" || name == "clipPath" || name == "mask" || name == "pattern" || name == "marker" ||
        name == "symbol")
        state.hidden = true;
    if (!state.hidden) addShape(tag, state);
}

// The type comes from the gradient the shape names, the stops from the first one along the href
// chain that has any. A radial gradient that takes its stops from a linear one stays radial.
SvgPaint DocumentReader::resolve(const std::string& url) const {
    SvgPaint paint;
    auto it = gradients_.find(url);
    if (it == gradients_.end()) return paint;
    paint.type = it->second.type;
    for (int hops = 0; it != gradients_.end() && hops < kMaxHrefChain; ++hops) {
        if (!it->second.stops.empty()) {
            paint.stops = it->second.stops;
            break;
        }
        it = gradients_.find(it->second.href);
    }
    if (paint.stops.empty()) return SvgPaint{};  // a gradient without stops paints nothing
    // The first stop stands for the whole gradient where a single colour is needed, as in the
    // layer comparison.
    paint.colour = paint.stops.front().colour;
    return paint;
}

// Runs once, after the last tag. The bounds are gathered in the same pass as the paints; they
// include control points, so they can be larger than the visible curve, and they leave out the
// stroke width.
void DocumentReader::finish(SvgImage& image) {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (PendingShape& pending : shapes_) {
        if (!pending.fillUrl.empty()) pending.shape.fill = resolve(pending.fillUrl);
        if (!pending.strokeUrl.empty()) pending.shape.stroke = resolve(pending.strokeUrl);
        for (const SvgPath& path : pending.shape.paths)
            for (size_t i = 0; i + 1 < path.pts.size(); i += 2) {
                minX = std::min(minX, path.pts[i]);
                maxX = std::max(maxX, path.pts[i]);
                minY = std::min(minY, path.pts[i + 1]);
                maxY = std::max(maxY, path.pts[i + 1]);
            }
    }
    // Without a viewBox the user space is the document's own size, or the drawing's bounds where none is given.
    std::array<float, 4> view{0, 0, 0, 0};
    if (viewBox_) {
        view = *viewBox_;
    } else {
        // The limits start crossed over, so they remain minX > maxX when there is no point at all.
        const bool drawn = minX <= maxX;
        if (width_) view[2] = *width_;
        else if (drawn) view = {minX, view[1], maxX - minX, view[3]};
        // Each axis is settled on its own. With a width of 200, no height and points from y = 10
        // to 60, the view is {0, 10, 200, 50}; the picture becomes 200 x 50 and moves up by 10.
        if (height_) view[3] = *height_;
        else if (drawn) view = {view[0], minY, view[2], maxY - minY};
    }
    image.width = width_.value_or(view[2]);
    image.height = height_.value_or(view[3]);
    if (view[2] > 0.0f && view[3] > 0.0f && image.width > 0.0f && image.height > 0.0f) {
        // The smaller ratio keeps the proportions and the spare room is split evenly. A viewBox of
        // 0 0 100 50 in 200 x 200 gives s = 2, tx = 0 and ty = 50.
        const float s = std::min(image.width / view[2], image.height / view[3]);  // xMidYMid meet
        const float tx = (image.width - view[2] * s) * 0.5f - view[0] * s;
        const float ty = (image.height - view[3] * s) * 0.5f - view[1] * s;
        if (s != 1.0f || tx != 0.0f || ty != 0.0f)
            for (PendingShape& pending : shapes_) {
                // Stroke widths must follow the same scale as the points to keep their proportion
                // to the outline.
                pending.shape.strokeWidth *= s;
                for (SvgPath& path : pending.shape.paths)
                    for (size_t i = 0; i + 1 < path.pts.size(); i += 2) {
                        path.pts[i] = path.pts[i] * s + tx;
                        path.pts[i + 1] = path.pts[i + 1] * s + ty;
                    }
            }
    }
    image.shapes.reserve(shapes_.size());
    for (PendingShape& pending : shapes_) image.shapes.push_back(std::move(pending.shape));
}

SvgImage DocumentReader::read(std::string_view text) {
    SvgXmlReader reader(text);
    SvgXmlReader::Tag tag;
    // The bottom state holds the defaults and is never popped, so surplus end tags cannot empty
    // the stack.
    std::vector<State> stack{State{}};
    int ignoredDepth = 0;  // elements nested deeper than the limit, skipped with their children
    for (;;) {
        const SvgXmlReader::Event event = reader.next(tag);
        if (event == SvgXmlReader::Event::kDone) break;
        if (event == SvgXmlReader::Event::kEnd) {
            // End tags of skipped elements are counted off first; otherwise they would pop states
            // that belong to elements still open.
            if (ignoredDepth > 0) --ignoredDepth;
            else if (stack.size() > 1) stack.pop_back();
            if (tag.name == "linearGradient" || tag.name == "radialGradient") openGradient_ = nullptr;
            continue;
        }
        // The bottom state counts too, so 64 nested elements are kept and the 65th is skipped with
        // its children.
        if (ignoredDepth > 0 || int(stack.size()) > kMaxDepth) {
            if (!tag.selfClosing) ++ignoredDepth;
            continue;
        }
        State state = stack.back();
        startElement(tag, state);
        // The state is pushed only when an end tag is expected to pop it.
        if (!tag.selfClosing) stack.push_back(std::move(state));
    }
    SvgImage image;
    finish(image);
    return image;
}

}  // namespace

SvgImage parse(std::string_view text) { return DocumentReader().read(text); }

SvgImage parseFile(const std::string& path) {
    const std::optional<std::string> text = QV_StartFile::read(path);
    if (!text) return {};
    return parse(*text);
}

}  // namespace Svg
