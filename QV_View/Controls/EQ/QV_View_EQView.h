#pragma once
// The "EQView" control: the four-band sibling of the six-band view (low shelf, two mid bands, high shelf), whose
// menu also switches the EQ mode between the EQ, peaks, a filter chain and band-passes, and whose shapes check
// every index they write.
#include "QV_View/Controls/EQ/QV_EQBandView.h"

class QV_View_EQView : public QV_EQBandView {
public:
    QV_View_EQView(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    const char* getTypeName() const override { return "EQView"; }
    static BandLayout layoutForMode(int mode);

protected:
    std::vector<float>& copyStore() override;
    void addModeEntries(QV_Menu::Menu& menu) override;
};
