#pragma once
// A generic EQ view over the EQ test engine, with helpers to publish an EqDescription and to give the view a
// five-frame artwork of our own (bells that narrow from frame to frame) in its four artwork slots.
#include <memory>
#include <string>

#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "tests/QV_View/Controls/EQ/EQFixtures.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"

namespace GenericEQFixtures {

using View = QV_View_GenericEQ_View;

// Frame k: a bell from (0, 100) over (50, 0) to (100, 100), steeper for higher k.
inline std::string bellFrame(int k) {
    const int a = 10 + 8 * k, b = 30 + 4 * k;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M0 100 C" +
           std::to_string(a) + " 100 " + std::to_string(b) + " 0 50 0 C" + std::to_string(100 - b) + " 0 " +
           std::to_string(100 - a) + " 100 100 100\"/></svg>";
}

// Frame k of the high-pass artwork: a rise from (0, 100) to a resonance at (50, 10 - 2k) and the pass band at 30.
inline std::string highPassFrame(int k) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M0 100 C20 100 40 " +
           std::to_string(10 - 2 * k) + " 50 " + std::to_string(10 - 2 * k) + " C60 " + std::to_string(10 - 2 * k) +
           " 70 30 100 30\"/></svg>";
}

struct GenericRig : EQFixtures::Rig {
    // Call add() for parameters first, then start().
    void start() {
        Rig::start();
        view = std::make_unique<View>(host.get(), QV_Rect{0, 0, 221, 117});
    }
    void set(int port, float value) { view->setParameterValue(port, &value); }
    void bind(int port, int id) { view->connectParameterPort(port, parameter(id)); }
    // Artwork of `frames` frames in the four slots (bells, and a rising step for the high pass).
    void giveArtwork(int frames = 5) {
        for (int slot = 1; slot <= 4; ++slot) {
            artwork.push_back(std::make_unique<QV_MultiFrameGraphic>(host.get()));
            QV_MultiFrameGraphic& multi = *artwork.back();
            multi.setName(("art" + std::to_string(slot)).c_str());
            for (int k = 0; k < frames; ++k) {
                auto* frame = new QV_View_SVG(slot == 4 ? highPassFrame(k) : bellFrame(k));
                frame->setName(("f" + std::to_string(k)).c_str());
                multi.add(frame);
            }
            view->setGraphic(&multi, slot);
        }
    }
    std::unique_ptr<RecordingContext> draw() {
        auto context = std::make_unique<RecordingContext>(240, 140);
        view->draw(context.get());
        return context;
    }
    // Publishes a description of `bands` bands whose parameters are "F1", "G1", "Q1", "T1", ... of this module.
    void describe(int bands, bool extras) {
        description = std::make_unique<EqDescription>();
        description->bandCount = uint64_t(bands);
        description->moduleName = "EQ";
        for (int b = 0; b < bands; ++b) {
            description->frequency.push_back(parameter(idOf("F" + std::to_string(b + 1))));
            description->gain.push_back(parameter(idOf("G" + std::to_string(b + 1))));
            description->q.push_back(parameter(idOf("Q" + std::to_string(b + 1))));
            description->filterType.push_back(parameter(idOf("T" + std::to_string(b + 1))));
        }
        if (extras) {
            description->selectedBandParam = parameter(idOf("Sel"));
            description->eqModeParam = parameter(idOf("Mode"));
            description->descriptionChangedParam = parameter(idOf("Changed"));
        }
        description->filterTypeMapper = [](int value) { return unsigned(value); };
        QV_EqDescriptionRegistry::add(description.get());
    }
    // Band parameters F, G, Q, T for `bands` bands and the three extra ones.
    void addDescribedParameters(int bands) {
        for (int b = 1; b <= bands; ++b) {
            named["F" + std::to_string(b)] = add(("F" + std::to_string(b)).c_str(), 1, 0, 100);
            named["G" + std::to_string(b)] = add(("G" + std::to_string(b)).c_str(), 1, -24, 24);
            named["Q" + std::to_string(b)] = add(("Q" + std::to_string(b)).c_str(), 1, 0, 100);
            named["T" + std::to_string(b)] = add(("T" + std::to_string(b)).c_str(), 0, 0, 8);
        }
        named["Sel"] = add("Sel", 0, 0, 7);
        named["Mode"] = add("Mode", 0, 0, 2);
        named["Changed"] = add("Changed", 0, 0, 1);
    }
    void sendDescription() {
        const EqDescription* address = description.get();
        view->setParameterValue(View::kDescriptionPort, &address);
    }
    int idOf(const std::string& name) { return named.at(name); }
    bool bound(int port) { return view->getPort(port)->parameter != nullptr; }
    ~GenericRig() {
        view.reset();
        if (description) QV_EqDescriptionRegistry::remove(description.get());
    }

    std::map<std::string, int> named;
    std::unique_ptr<EqDescription> description;
    std::vector<std::unique_ptr<QV_MultiFrameGraphic>> artwork;
    std::unique_ptr<View> view;
};

}  // namespace GenericEQFixtures
