/*
 * Keeps a client's one slider pointer current: range changes go through it, and changing sliders
 * detaches the old one first.
 */
#include "QV_View/Controls/Sliders/iRangeSliderClient.h"

#include <cstdint>

#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"
#include "VoxarumFrame/Base/QV_STD.h"

iRangeSliderClient::~iRangeSliderClient() {
    if (slider) slider->attachClient(this, false);
}

void iRangeSliderClient::setMinMax(float min, float max) {
    if (slider) slider->SetMinMax(this, min, max);
}

void iRangeSliderClient::connectSlider(QV_View_RangeSlider* newSlider, bool connect) {
    if (!connect) {
        QV_STD::printMessage("disConnect!");
        // A detach that names a slider other than the held one leaves the pointer alone.
        if (slider == newSlider) {
            QV_STD::printMessage("RangeSlider %X -> NULL", QV_View_RangeSlider::lowBits(slider));
            slider = nullptr;
        }
        return;
    }
    QV_STD::printMessage("inConnect! %X", QV_View_RangeSlider::lowBits(newSlider));
    if (slider && slider != newSlider) {
        QV_STD::printMessage("disconnecting");
        // The old slider lets go before the pointer moves on; connecting the slider already held
        // skips this.
        slider->attachClient(this, false);
    }
    QV_STD::printMessage("RangeSlider %X", QV_View_RangeSlider::lowBits(slider));
    slider = newSlider;
}
