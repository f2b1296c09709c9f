#pragma once
// A visible control that draws nothing and takes no ports: what benchmarks fill control trees with.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class BenchPlainControl : public QV_ViewControl {
public:
    BenchPlainControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setEditMode(false);
        setVisible(true, QV_ViewControl::kAllLayers, false);
    }
};
