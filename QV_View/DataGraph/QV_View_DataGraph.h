#pragma once
// The "DataGraph" control: draws what the engine publishes as parameters. Which graph it shows follows from the
// last bound source port: the curves of a data graph record, a 512-level oscilloscope trace, a logarithmic
// spectrum analyser or a cloud of points. This class holds the model (ports, fields, the shared "Graph Mode"
// preference), the path calculation into one fixed buffer of 32768 points, the outline polygons and the grid
// layer. Main thread only; nothing here runs on the audio thread.
//
// The implementation is split by job: QV_View_DataGraph.cpp (model, ports, preference), QV_DataGraphPath.cpp
// (record, scope and point paths), QV_DataGraphOutline.cpp (outline polygons), QV_DataGraphSpectrum.cpp (the
// analyser), QV_DataGraphGrid.cpp (grids and labels), QV_DataGraphRefresh.cpp (timer, graph image, trail effects),
// QV_DataGraphDrawing.cpp (draw and overlay), QV_DataGraphHover.cpp (hover, mouse, menus, scope sources) and
// QV_DataGraphTransfer.cpp (sample drop, peak export).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/Controls/Base/QV_ControlHandlers.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Context;
struct QV_ParameterInfo;

// The process-wide "Graph Mode" preference item: one for the life of the process, so that no control's
// destruction leaves the others with a dangling item.
struct QV_DataGraphModePreference : QV_PreferenceDescriptor {
    static constexpr int kModes = 5;
    char values[kModes][32] = {"eco", "fast", "glow", "fire", "wind"};
    // 5 when the first control to ask has an oscilloscope port bound, else 3; fixed by that first control.
    int32_t valueCount = 3;
};

// A dropped modulation source of kind 4 (a module's output, named by module and source): the control base's
// source record with the output flag (bit 0) and the module's id. Whoever drops kind 4 hands this record.
struct QV_ModuleOutputSource : QV_ModSourceRecord {
    static constexpr int kKind = 4;
    uint8_t flags = 0;
    int32_t moduleId = -1;
};

class QV_View_DataGraph : public QV_FontControl, public QV_DragDrop::Receiver {
public:
    enum GraphType : int32_t {
        GraphType_NoGraph = 0,
        GraphType_HorizontalPath = 1,
        GraphType_ScopeMinMax = 2,
        GraphType_AnalyserSpectrum2048 = 3,
        GraphType_PointCloud = 4,
    };
    enum Port : int {
        kPortValue = 0,
        kPortOscilloscope = 1,
        kPortDoUpdate = 2,
        kPortSpectrum = 3,
        kPortBlur = 4,
        kPortMeterOn = 5,
        kPortPoints = 6,
        kPortMeterOff = 7,
        kPortScopeSource1 = 8,
        kPortScopeSource4 = 11,
        kPortWheel = 12,
        kPortGridYLevel = 13,
        kPortSamplePath = 14,
        kNumPorts = 15,
    };
    enum ColourSlot : int {
        kColourBackground = 0,
        kColourBorder,
        kColourValue,
        kColourValue2,
        kColourMarks,
        kColourGrid,
        kColourValue3,
        kColourValue4,
        kNumColours,
    };
    // How the path is drawn.
    enum PathKind : int32_t { kPathPixels = 0, kPathPolylines = 1, kPathPolygons = 2 };
    // The graph modes (`graphMode`); glow with a glow function counts as 10 + that function.
    enum GraphMode : int32_t { kModeEco = 0, kModeFast = 1, kModeGlow = 2, kModeFire = 3, kModeWind = 4 };

    static constexpr int kMaxGraphs = 4;
    static constexpr int kPathCapacity = 32768;
    static constexpr float kSeparator = -10000.0f;
    static constexpr int kSpectrumColumns = 1024;
    static constexpr int kMaxFrequencyLabels = 31;
    static constexpr int kLabelEndMark = 100000;
    static constexpr float kSpectrumRecordSize = 32840.0f;
    static constexpr int kAttributes = 19;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    explicit QV_View_DataGraph(QV_ControlHost* host, const QV_Rect& bounds = {0.0f, 0.0f, 128.0f, 128.0f});
    ~QV_View_DataGraph() override;

    const char* getTypeName() const override { return "DataGraph"; }
    int getAttributeNames(QV_View_Property* out) override;
    // The graph type becomes that of the last bound source port; unbinding the last source gives no graph. A
    // spectrum parameter of the wrong size is refused (logged).
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void boundsChanged() override;
    // The shared "Graph Mode" item.
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    // --- Sample drop: a WAV file's path goes to "Sample Path".
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override;
    void dragExited(QV_DragDrop::Session* session) override;
    bool performDrop(QV_DragDrop::Session* session) override;
    // The longest path sent; longer ones are cut (and the cut logged).
    static constexpr size_t kMaxSamplePath = 510;
    // "Copy Peaks": the peaks of the spectrum graphs relative to a fundamental, as text on the clipboard.
    void exportSpectralPeaks();
    // The export's text for peak lists per graph (frequency, value); empty when there is no peak.
    struct PeakList {
        std::vector<vecT<float>> peaks[kMaxGraphs];
        vecT<float> strongest[kMaxGraphs];
        bool fromReferencePoints = false;
    };
    PeakList collectPeaks() const;
    float findFundamental(const PeakList& list) const;
    std::string formatPeaks(const PeakList& list, float fundamental) const;

    // --- The process-wide graph mode and its preference.
    static QV_DataGraphModePreference& modePreference();
    static int32_t& graphMode();
    // The mode of a preference text ("eco" ... "wind"; glow with a glow function: 10 + it); -1 when unknown.
    static int32_t modeFromText(const char* text, int32_t glowFunction);
    // Whether the path goes straight into the control (modes eco and fast with a record bound) rather than into
    // the graph image.
    bool drawsDirectly() const;

    // --- Path calculation.
    void calculatePath();
    void calculateHorizontalPath();
    void calculateScopePath();
    void calculatePointCloudPath();
    void calculateSpectrumPath();
    // Outline polygons of a line of width `width` around the points: the plus side in order, then the minus side
    // reversed; empty below 3 points (two traces: 5 or fewer points, even points one trace, odd the other).
    static void buildLineOutline(const std::vector<vecT<float>>& points, std::vector<vecT<float>>& out, float width,
                                 int offsetFunction, float depth);
    static void buildTwoTraceOutline(const std::vector<vecT<float>>& points, std::vector<vecT<float>>& out,
                                     float width, int offsetFunction, float depth);
    // Level in dB of a magnitude by a polynomial log2; -160 below 1e-8.
    static float fastDB(float magnitude);

    // --- Grids and labels.
    void drawGrid(QV_Context* context);
    void drawFrequencyMarker(QV_Context* context, const char* text, const QV_Rect& rect, QV_Colour* marks,
                             QV_Colour* grid, float fontSize, float x, float labelY);
    // The value grid of graph `graph` in the band between the height fractions lower and upper (0 bottom).
    void drawValueGrid(QV_Context* context, int graph, bool atOrigin, float upper, float lower);
    // The frequency label text ("440", "1.5k"); empty when the frequency gets none.
    static void formatFrequencyLabel(char* out, size_t capacity, float hz);

    // --- Fields (names as the editor's other parts know them).
    float minDB = -24.0f;
    float rangeDB = 48.0f;
    float minFrequency = 50.0f;
    float maxFrequency = 21000.0f;
    int32_t numFrequencyLabels = 1;
    float frequencyLabelHz[32] = {};
    int32_t frequencyLabelX[32] = {};
    float axisParameters[4] = {};
    char graphTitle[64] = {};
    uint8_t logFrequencyGrid = 0;
    int32_t gridYLevel = 1;
    uint8_t logX = 0;
    int32_t graphType = GraphType_NoGraph;
    float hexagonClip = 0.0f;
    int32_t redrawDivider = 0;
    float lastDoUpdate = 0.111f;
    int32_t redrawsBeforeStandby = 5;
    int32_t standbyCountdown = 0;
    int32_t redrawActive = 0;
    float levelToY[256] = {};
    float lineWidthGraph = 1.0f;
    float lineWidthNormal = 1.0f;
    float lineWidthThick = 1.0f;
    float meterOn = 0.0f;
    float meterOff = 0.0f;
    float spectrumLevel[kSpectrumColumns] = {};
    float spectrumPeak[kSpectrumColumns] = {};
    int32_t spectrumPeakAge[kSpectrumColumns] = {};
    int32_t alternateColours = 0;
    float blurAmount = 100.0f;
    int32_t numGraphs = 1;
    int32_t numPoints[kMaxGraphs] = {};
    int32_t pathStart[kMaxGraphs] = {};
    float sampleRate = 0.0f;
    float zeroLine[kMaxGraphs] = {};
    float yScale[kMaxGraphs] = {};
    float validCount[kMaxGraphs] = {};
    char graphName[kMaxGraphs][32] = {};
    float minY[kMaxGraphs] = {};
    float maxY[kMaxGraphs] = {};
    int32_t labelPosition = 0;
    // Fixed at kPathCapacity points; never reallocated.
    std::vector<vecT<float>> points;
    int32_t pathKind = kPathPolylines;
    int32_t polygonLine = 0;
    float polyXoff = 0.0f;
    float polyYoff = 1.2f;
    float averageFactor = 7.0f;
    int32_t offsetFunction = 0;
    float offsetFunctionDepth = 0.0f;
    int32_t glowFunction = 0;
    int32_t screen = 0;
    float xResolution = 0.1f;
    float pointThreshold = 5.0f;
    float pointRadius = 2.5f;
    int32_t meterOffSample = 0;
    int32_t meterOnSample = 0;
    QV_Context* graphImage = nullptr;
    QV_Context* alphaMaskContext = nullptr;
    QV_Graphic* alphaMaskGraphic = nullptr;
    int32_t scopeSourceCount = 0;
    // Value names of the first bound scope source selector, 32-byte cells; null until fetched.
    char* scopeSourceNames = nullptr;
    uint8_t noData = 1;
    int32_t refreshHold = 0;
    std::vector<vecT<float>> referencePath;
    uint8_t captureReferencePath = 0;
    std::string spectrumName;
    std::vector<vecT<float>> pathVectors[kMaxGraphs];
    std::vector<vecT<float>> referencePoints[kMaxGraphs];

    // --- Refresh and the graph image.
    void timer() override;
    // Recalculates the path and renders it into the graph image with the mode's trail effect; nothing without
    // calculation.
    void renderGraphImage(bool calculate);
    // Takes deleted reference points out and puts the others back onto their graphs' paths.
    void snapReferencePoints();
    // The per-pixel trail formulas of a mode on a buffer of R, G, B, A bytes (rows of `width` pixels); the smear
    // that follows is trailSmear's.
    static void applyTrailPixels(uint8_t* pixels, int width, int height, int32_t mode, bool alternate, float blur);
    // The eight directional smear values of a mode (starts, then ends); null when the mode smears nothing.
    static const float* trailSmear(int32_t mode);
    // The graph image's side is capped: the largest editor at the largest GUI scale.
    static constexpr int kMaxImageSide = 8192;
    // Counts graph-image renders (benchmarks and tests watch standby with it).
    int32_t renderCount = 0;

    // --- Drawing.
    void draw(QV_Context* context) override;
    void drawPolylines(QV_Context* context);
    void drawFilledPaths(QV_Context* context);
    // Graph names, meter line, reference points and the hover bubble. (The base's drawOverlay is the editor's
    // overlay pass, so this layer has its own name.)
    void drawGraphOverlay(QV_Context* context);
    struct HoverInfo {
        vecT<float> point{-1.0f, -1.0f};
        char lines[4][32] = {};
        QV_Rect box{};
    };
    void drawHoverBubble(HoverInfo& info, QV_Context* context, const QV_Rect& rect);
    // The clip outline of a rectangle: the hexagon when `hexagonClip` is above 0, else the rectangle.
    void buildClipOutline(std::vector<vecT<float>>& out, const QV_Rect& rect) const;

    // --- Hover, mouse and menus.
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    // The snapped hover point, (-1, -1) when nothing is in reach; writes the hover state and its four lines.
    vecT<float> updateHover(int* graphOut, vecT<float> mouse);
    // Hover needs room: at least 800 x 500.
    bool hoverAllowed() const;
    void performContextMenu(vecT<float> point, uint32_t modifiers);
    void buildContextMenu(QV_Menu::Menu& menu);
    void readGraphMode();
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* name) override;
    bool findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void assignScopeSource(int index);
    // Screen <-> data of graph g on the logarithmic frequency axis.
    float frequencyAt(float x) const;
    float valueAt(int graph, float y) const;
    bool referencePosition(int graph, vecT<float> point, vecT<float>* out) const;
    // Deletes (marks) every reference point within 6 pixels of the point; whether one was.
    bool deleteReferencePointsNear(vecT<float> point);

private:
    // Drag state: dragValue is 1 while a press adds reference points and 2 while it deletes them, until the next
    // press.
    uint8_t dragActive = 0;
    uint8_t dragMoved = 0;
    int32_t dragValue = 0;
    // Hover state: what the pointer is over and the bubble that describes it.
    int32_t hoverMode = 0;
    vecT<float> hoverPosition{-1.0f, -1.0f};
    vecT<float> hoverBox{0.5f, 0.5f};
    int32_t hoverGraph = -1;
    HoverInfo hoverInfo;

    // The current value of a port's parameter as a float (0 without one).
    float portValue(int port);
    // A meter port's position in its range into `meter`; true when it moved more than 1e-5.
    bool pollMeter(int port, float& meter);
    // Sets the colour of slot `slot` when it holds one; whether it did.
    bool useColour(QV_Context* context, int slot);
    // The polyline of `count` points from `first`, with the meter split.
    void drawMeterSplit(QV_Context* context);
    void drawAreaFill(QV_Context* context, int graph);
    void fillGraphOutline(QV_Context* context, int graph, bool direct);
    std::vector<vecT<float>> fillWork_;
    std::vector<vecT<float>> clipWork_;

    // What one value grid draws into: the rectangle, the band, the clip outline and the context.
    struct ValueGridFrame {
        QV_Context* context = nullptr;
        QV_Rect rect;
        float upper = 1.0f;
        float lower = 0.0f;
        float scale = 1.0f;
        std::vector<vecT<float>> outline;
    };
    void drawValueLine(const ValueGridFrame& frame, float y, float width, float value);
    // The samples and checked header of the last record read.
    bool readRecord();
    // Writing into the path buffer; the last slot stays free for a separator.
    bool addPoint(int& at, vecT<float> point);
    void addSeparator(int& at);
    void calculateLinePath(int& at, float x0, float y0, float W, float H, float xStep);
    void calculateBandPath(int& at, float x0, float y0, float W, float H);
    void calculateEnvelopePath(int& at, float x0, float y0, float W, float H);
    void calculateOutlinePath(int& at, float x0, float y0, float W, float H, float xStep);
    void calculatePartialsPath(float x0, float y0, float W, float H);
    float sample(int graph, int k) const { return samples_[size_t(graph) * size_t(samplesPerGraph_) + size_t(k)]; }
    bool graphEmpty(int graph) const { return samplesPerGraph_ <= 0 || sample(graph, 0) == kSeparator; }
    // Logs a missing source parameter once per kind; the path stays empty.
    static void reportMissingParameter(int which);

    std::vector<float> samples_;
    // What the last straight draw of a record path was drawn from. A standby refresh whose inputs are these would
    // paint the same pixels again, so it paints nothing.
    struct DrawnSettings {
        int32_t mode = -1;
        QV_Rect bounds{};
        int32_t gridYLevel = 0;
        float blurAmount = 0.0f;
        float meterOn = 0.0f;
        float meterOff = 0.0f;
        vecT<float> hoverPosition{};
        bool operator==(const DrawnSettings&) const = default;
    };
    struct DrawnInputs {
        std::vector<uint8_t> record;
        DrawnSettings settings;
        bool valid = false;
    };
    DrawnInputs drawn_;
    // What a draw now would draw from besides the record.
    DrawnSettings settingsNow() const;
    void rememberDrawnInputs();
    // The record bound to the value port, whole (the parameter's size); empty when none is.
    std::pair<const uint8_t*, size_t> recordNow();
    // Whether drawing now would draw from exactly what the graph was last drawn from.
    bool drawnInputsAreCurrent();
    int32_t samplesPerGraph_ = 0;
    int32_t recordKind0_ = 0;
    int32_t recordKinds_[kMaxGraphs] = {};
    int32_t outlineForms_[kMaxGraphs] = {};
    std::vector<vecT<float>> outline_;
    std::vector<vecT<float>> traces_;
    std::vector<float> spectrumWork_;
};
