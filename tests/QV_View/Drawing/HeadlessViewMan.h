#pragma once
// A view manager without a platform: no draw context, no native text input, alerts answered with the first
// button. Built light (no engine, no object registry) for the doubles of the code below the editor, or full over a
// view interface for the view manager's own tests.
#include "QV_View/ViewMan/QV_ViewMan.h"

class HeadlessViewMan : public QV_ViewMan {
public:
    HeadlessViewMan() = default;
    explicit HeadlessViewMan(QV_View_Interface* viewInterface, void* nativeView = nullptr)
        : QV_ViewMan(viewInterface, 0, nativeView) {}

    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }
};
