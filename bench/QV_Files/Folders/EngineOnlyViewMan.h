#pragma once
// A view manager that only hands out an engine double: what the preset-list benchmarks need of the editor.
#include <string>

#include "bench/QV_View/Controls/Base/BenchViewMan.h"

template <typename Engine>
class EngineOnlyViewMan : public BenchViewMan {
public:
    QV_View_Interface* getViewInterface() override { return &engine; }
    Engine engine;
};
