#pragma once
// A drawing context that draws nothing and writes each call, with its arguments as received, as one text line:
// tests check the editor context's arithmetic (device rectangles, blend numbers, saves, text origins) with it.
#include <string>
#include <vector>

#include "Platform/CoreGraphics/Context.h"

namespace Platform::CoreGraphics {

class RecordingContext : public Context {
public:
    std::vector<std::string> calls;
    int saveDepth = 0;

    // How many recorded lines start with the prefix.
    int count(const std::string& prefix) const;
    // The last recorded line that starts with the prefix; empty when none.
    std::string last(const std::string& prefix) const;

    void saveGState() override;
    void restoreGState() override;
    void translateCTM(double dx, double dy) override;
    void rotateCTM(double radians) override;
    void clipToRect(const Rect& rect) override;
    void setBlendMode(BlendMode mode) override;
    void setAlpha(double alpha) override;
    void setFillColor(const Color& color) override;
    void setStrokeColor(const Color& color) override;
    void setLineWidth(double width) override;
    void setLineJoin(LineJoin join) override;
    void setMiterLimit(double limit) override;
    void setShouldAntialias(bool on) override;
    void setShadow(Size offset, double blur, const Color& color) override;
    void beginPath() override;
    void moveTo(Point point) override;
    void addLineTo(Point point) override;
    void addCurveTo(Point control1, Point control2, Point end) override;
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) override;
    void closeSubpath() override;
    void replacePathWithStrokedPath() override;
    Rect getPathBoundingBox() override;
    void clip() override;
    void fillPath() override;
    void strokePath() override;
    void fillRect(const Rect& rect) override;
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extendAfter) override;
    void drawImage(const Rect& rect, const ImageRef& image) override;
    void showLine(const CoreText::Line& line, Point position) override;

private:
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::vector<Point> pathPoints_;
};

}  // namespace Platform::CoreGraphics
