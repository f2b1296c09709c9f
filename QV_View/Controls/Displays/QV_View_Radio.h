#pragma once
// A column of on/off rows for up to eight parameters, each read as a set of bits: every bit its maximum allows is
// a row, and a click flips that bit. Main thread only.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_Radio : public QV_ViewControl {
public:
    static constexpr int kPorts = 8;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Radio(QV_ControlHost* host, const QV_Rect& bounds);

    // The value with the bit flipped that is maxValue's set bit number `index` (0 the lowest); unchanged, logged,
    // when maxValue has no such bit.
    static int32_t flipBitForMaxValue(int32_t value, int32_t maxValue, int32_t index);
    // How many bits of maxValue are set; none for a negative maximum.
    static int32_t countOptions(int32_t maxValue);

    // One row: the port it belongs to and the position of its bit within the port's value.
    struct Row {
        int port;
        int bit;
    };
    // The rows of the bound ports, from the top.
    int collectRows(Row* rows, int capacity);
    // The foreground graphic's position: the rows' combined bit set over its largest value; 0 without rows.
    float foregroundPosition();
    // Whether the row is on: drawing reads row i of a port as that port's value bit i (counted within the port).
    bool isRowOn(int row);

    const char* getTypeName() const override { return "Radio/Buttongroup"; }
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }

    int32_t textAlignment = 1;
    int32_t textVAlignment = 1;
    float fontSize = 9.0f;
    float textVOffset = -2.0f;
    int32_t rowCount = 0;
    int32_t contextMenuPort = 0;

private:
    int32_t portInteger(int port, bool maximum);
};
