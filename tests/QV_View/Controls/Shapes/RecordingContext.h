#pragma once
// A software context that also notes the drawing calls shapes make, with their arguments and the colour current
// at the time, and then draws them.
#include <array>
#include <string>
#include <vector>

#include "tests/QV_View/Drawing/SoftwareContext.h"

class RecordingContext : public SoftwareContext {
public:
    struct Call {
        std::string op;  // "fillArc", "fillPath", "strokePath", "fillRect", "strokeRect", "drawLine", "fillSplines"
        std::vector<vecT<float>> points;
        std::array<float, 4> numbers{};  // fillArc: inner, outer, start, end; strokes: width
        std::array<float, 4> colour{};   // straight RGBA current at the call
    };

    // Sized w x h at scale 1.
    RecordingContext(int width = 100, int height = 100) {
        setScale(1.0f, float(width), float(height));
        setSize(width, height);
    }

    void fillArc(const vecT<float>& c, float inner, float outer, float start, float end) override {
        note("fillArc", {c}, {inner, outer, start, end});
        SoftwareContext::fillArc(c, inner, outer, start, end);
    }
    void fillPath(const vecT<float>* points, int count) override {
        if (!nested_) note("fillPath", {points, points + count}, {});
        SoftwareContext::fillPath(points, count);
    }
    void strokePath(const vecT<float>* points, int count, bool closed, float width) override {
        note("strokePath", {points, points + count}, {width, closed ? 1.0f : 0.0f});
        Nested n(*this);
        SoftwareContext::strokePath(points, count, closed, width);
    }
    void fillRect(const QV_Rect& r) override {
        note("fillRect", {{r.x, r.y}, {r.w, r.h}}, {});
        Nested n(*this);
        SoftwareContext::fillRect(r);
    }
    void strokeRect(const QV_Rect& r, float width) override {
        note("strokeRect", {{r.x, r.y}, {r.w, r.h}}, {width});
        Nested n(*this);
        SoftwareContext::strokeRect(r, width);
    }
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        note("drawLine", {a, b}, {width});
        Nested n(*this);
        SoftwareContext::drawLine(a, b, width);
    }
    void fillSplines(std::vector<SplineSegment>& array) override {
        std::vector<vecT<float>> starts;
        for (const SplineSegment& s : array) starts.push_back(s.start);
        note("fillSplines", starts, {});
        Nested n(*this);
        SoftwareContext::fillSplines(array);
    }

    // The calls of one kind, in order.
    std::vector<Call> of(const std::string& op) const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.op == op) found.push_back(call);
        return found;
    }

    std::vector<Call> calls;

private:
    struct Nested {
        explicit Nested(RecordingContext& c) : context(c), was(c.nested_) { c.nested_ = true; }
        ~Nested() { context.nested_ = was; }
        RecordingContext& context;
        bool was;
    };
    void note(const char* op, std::vector<vecT<float>> points, std::array<float, 4> numbers) {
        if (nested_) return;
        QV_Colour* current = getCurrentColour();
        calls.push_back({op, std::move(points), numbers, current ? current->getRGBA() : std::array<float, 4>{}});
    }
    bool nested_ = false;
};
