#pragma once
// A graphic whose picture comes from an SVG document (a theme file, or text such as a curve thumbnail). Each
// parsed shape becomes a layer, or joins the layer before it when it looks the same. A layer whose name contains
// "morph" holds keyframes of one outline that the paint value blends. Colour slots let a theme override each
// layer's stroke (slot 2n) and fill (slot 2n + 1); five named values add borders, shift the picture and choose
// free or uniform scaling.
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/SVG/SvgLayers.h"

class QV_Colour;

class QV_View_SVG : public QV_Shape {
public:
    struct Layer {
        std::string name;  // at most 63 characters
        std::unique_ptr<QV_Colour> fill;  // working colours: as loaded, adjusted, with the paint alpha
        std::unique_ptr<QV_Colour> stroke;
        std::unique_ptr<QV_Colour> fillLoaded;
        std::unique_ptr<QV_Colour> strokeLoaded;
        float strokeWidth = 1.0f;
        float opacity = 1.0f;
        bool hasFill = false;
        bool hasStroke = false;
        bool evenOdd = false;
        bool visible = true;  // display:none keeps the layer (and the slot numbers) but paints nothing
        bool isMorph = false;
        int morphPointCount = 0;
        std::vector<SvgLayerPath> paths;
    };

    // From a file, named after its file name (extension included, at most 31 characters). An unreadable file
    // gives a picture without layers of size 0 x 0.
    QV_View_SVG(QV_GuiObjectHost* host, int32_t sourceId, const std::string& path);
    // From text, without view manager; named "tmp". The text is only read.
    explicit QV_View_SVG(const std::string& svgText);
    ~QV_View_SVG() override;

    // Builds the layers again from new text; the named values and colour slots stay.
    void reloadFromText(const std::string& svgText);

    const char* getTypeName() const override;
    // Renews the layer colours at the next paint and tells the controls to redraw.
    bool reload(bool withSiblings) override;
    // value blends morph layers; the integers and the angle are unused.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;
    void writeScriptLines(FILE* file) override;
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;
    bool getColourFlag(int index) const override;
    void getColourName(int index, char* buffer, int size) const override;
    // The named values "borderX", "borderY", "shiftX", "shiftY", "flexRatio".
    int getNumParameters() override;
    const char* getParameterName(int index) override;
    // value += delta / 100, within 0..1.
    void nudgeParameter(int index, float delta) override;

    // Brings the working layer colours up to date with the adjustments and the paint alpha.
    virtual void updateColours();
    // Only that layer is painted (with slots 0 and 1); -1 paints all.
    virtual void setSoloLayer(int index);

    const std::vector<Layer>& getLayers() const { return layers_; }
    float getDocumentWidth() const { return documentWidth_; }
    float getDocumentHeight() const { return documentHeight_; }
    const std::vector<std::string>& getValueNames() const { return valueNames_; }
    const std::vector<float>& getValues() const { return values_; }

private:
    void buildLayers(const SvgLayers& picture);
    void createNamedValues();
    void appendLayerSegments(const Layer& layer, float value, bool& closed);

    std::vector<std::string> valueNames_;
    std::vector<float> values_;
    std::vector<Layer> layers_;
    float documentWidth_ = 0.0f;
    float documentHeight_ = 0.0f;
    bool coloursDirty_ = true;
    bool adjustmentsApplied_ = false;
    float paintAlpha_ = 1.0f;
    int32_t soloLayer_ = -1;

    // Scratch of painting, kept so that repeated paints do not allocate.
    vecT<float> scale_{1.0f, 1.0f};
    vecT<float> offset_{};
    std::vector<SplineSegment> segments_;
    std::vector<SplineSegment> fillSegments_;
    std::vector<vecT<float>> morphPoints_;
};
