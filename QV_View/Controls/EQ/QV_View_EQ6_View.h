#pragma once
// The "EQ6_View" control: an equaliser of up to six bands (low shelf, four mid bands, high shelf) drawn from band
// shapes, with its value and meter curves, band and output-gain handles, and a menu whose mode entry is "EQ".
#include "QV_View/Controls/EQ/QV_EQBandView.h"

class QV_View_EQ6_View : public QV_EQBandView {
public:
    QV_View_EQ6_View(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    const char* getTypeName() const override { return "EQ6_View"; }
    // The band shapes of an EQ mode.
    static BandLayout layoutForMode(int mode);

protected:
    std::vector<float>& copyStore() override;
    void addModeEntries(QV_Menu::Menu& menu) override;
};
