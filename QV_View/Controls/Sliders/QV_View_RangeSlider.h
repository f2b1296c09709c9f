#pragma once
// A range inside a full range, with two handles ("RangeSlider"): its ends go to "Min Value" and "Max Value", the
// same range as zoom depth and scroll position to "Zoom" and "Scroll", "Fixed Max" and "Fixed Bar" pin the upper
// end or the width, and up to eight client views show the range and may move it themselves.
#include <chrono>
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class iRangeSliderClient;

class QV_View_RangeSlider : public QV_ViewControl {
public:
    enum Port : int { kMinPort = 0, kMaxPort = 1, kZoomPort = 2, kScrollPort = 3, kFixedMaxPort = 4, kFixedBarPort = 5 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2, kBarColour = 3, kShadeColour = 4 };
    enum Graphic : int { kBackgroundGraphic = 0, kMinGraphic = 1, kMaxGraphic = 2, kFixedMaxGraphic = 3 };
    enum DragMode : int { kDragBoth = 0, kDragLower = 1, kDragUpper = 2, kDragNothing = 3 };
    enum Element : int { kLowerHandle = 0, kUpperHandle = 1, kZoomElement = 2, kWholeRange = 3 };
    static constexpr int kMaxClients = 8;
    static constexpr int32_t kClientCode = 16;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_RangeSlider(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_RangeSlider() override;

    const char* getTypeName() const override { return "RangeSlider"; }
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool getMouseReturnPoint(vecT<float>* point) override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // Sets the range; sender (a client or this slider) is not told of its own change.
    void SetMinMax(const void* sender, float min, float max);
    void attachClient(iRangeSliderClient* client, bool attach);
    void startAutoSlide(float speed);
    void autoSlideStep();
    void sendZoomScroll();
    void moveRange(int mode, float delta);
    bool isClient(const void* object) const;

    // Geometry along the track.
    float positionOf(float v) const;
    QV_Rect barRect() const;
    QV_Rect lowerHandle() const;
    QV_Rect upperHandle() const;
    float lowerCentre() const;
    float upperCentre() const;
    // The low 32 bits of an address, as the connection log lines print objects.
    static uint32_t lowBits(const void* object) { return uint32_t(reinterpret_cast<uintptr_t>(object)); }

    bool vertical = true;
    bool flipTriangles = false;
    bool dragMiddle = false;
    bool slidable = false;
    float triangleHeight = 6.0f;
    float glueDistance = 12.0f;
    float minLow = 0.0f;
    float minHigh = 100.0f;
    float maxLow = 0.0f;
    float maxHigh = 100.0f;
    float minimumSpan = 0.0f;
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float zoom = 1.0f;
    float scroll = 0.0f;
    float fixedMax = -1.0f;
    float fixedBar = -1.0f;
    iRangeSliderClient* clients[kMaxClients] = {};
    bool isScrollbar = false;

private:
    // Drag state: a mouse-down sets it, the drags until the mouse-up work from it.
    bool fine = false;
    float dragStartMin = 0.0f;
    float dragStartMax = 0.0f;
    int dragMode = kDragBoth;
    vecT<float> mouseDownPoint{};
    vecT<float> clickOffset{};
    bool dragging = false;
    // The slide a click beside the range starts; the timer moves it on.
    float autoSlideSpeed = 0.0f;
    float autoSlideTarget = 0.0f;
    float autoSlideWidth = 0.0f;
    bool autoSliding = false;
    // A double click on the bar shows the full range; the next one returns to the range kept here.
    bool zoomedOut = false;
    float savedMin = 0.0f;
    float savedMax = 0.0f;
    // What the keys move; a mouse-down chooses it too.
    int selectedElement = kZoomElement;
    bool sendingZoomScroll = false;
    int tickCount = 0;
    int lastFixTick = -1;

    float span() const { return maxHigh - minLow; }
    // The parameter's current value on a bound port, else the fallback.
    float currentOr(int port, float fallback);
    void sendEnd(int port, float v);
    void tellClients(const void* sender);
    void selectElement(int element, int port);
    void pushKeyUndo();
    void logMinAboveFixedMax(float min);
    void paintTriangle(QV_Context* context, const QV_Rect& handle, bool upper);
    void timerFixedMax();
    void timerFixedBar();
    std::chrono::steady_clock::time_point lastBacktrace_{};
    bool backtraceLogged_ = false;
};
