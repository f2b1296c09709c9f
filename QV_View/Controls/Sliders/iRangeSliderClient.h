#pragma once
// The side of a view that a range slider scrolls and zooms: the view tells the slider its full range and its
// smallest width, hears every new visible range, and may move the range itself. A client and its slider forget
// each other whichever of them is destroyed first.
class QV_View_RangeSlider;

class iRangeSliderClient {
public:
    iRangeSliderClient() = default;
    iRangeSliderClient(const iRangeSliderClient&) = delete;
    iRangeSliderClient& operator=(const iRangeSliderClient&) = delete;
    virtual ~iRangeSliderClient();

    virtual float getRangeStart() = 0;
    virtual float getRangeEnd() = 0;
    virtual float getMinimumSpan() = 0;
    virtual void setVisibleRange(float min, float max) = 0;

    // Moves the attached slider's range (the client is not told of its own change); nothing without a slider.
    void setMinMax(float min, float max);
    // The client's side of attaching (connect) or detaching.
    void connectSlider(QV_View_RangeSlider* newSlider, bool connect);

    QV_View_RangeSlider* slider = nullptr;
};
