// Golden images of the EQ views at scale 1 and 2, drawn through the bitmap form of the host context (text
// included): both curves of the six-band view in modes 0 and 2, the four-band view in mode 1, the generic view
// from artwork, from its analytic fallback, in parallel with outlines and with stereo curves, and the spline EQ
// with a hovered band and its readout.
#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Controls/EQ/QV_View_EQ6_View.h"
#include "QV_View/Controls/EQ/QV_View_EQView.h"
#include "QV_View/Controls/EQ/QV_View_SplineEQ.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/EQ/GenericEQFixtures.h"

namespace EQGoldenTests {

namespace {

using GenericEQFixtures::GenericRig;
using GenericEQFixtures::View;

// The artwork is inline, so the handle images depend on no files.
constexpr const char* kHandleSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"4\" "
    "fill=\"#e8e8e8\" stroke=\"#303030\"/></svg>";
// A triangle with its tip to the left, unlike the round band handles, so a gain handle given to
// the wrong slot shows in the image.
constexpr const char* kGainHandleSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><path d=\"M0 5 L10 0 L10 10 Z\" "
    "fill=\"#e08a2c\"/></svg>";

void expectGolden(const char* name, QV_ViewControl& view) { expectControlGolden("eq", name, view); }

// Owns the SVG handles, while a view gets plain pointers. Declare it before the view, so that it
// is destroyed after it.
struct Skin {
    explicit Skin(EQFixtures::Rig& rig) : rig_(rig) {}
    QV_Graphic* handle(const char* svg = kHandleSvg) {
        owned.push_back(std::make_unique<QV_View_SVG>(svg));
        // The pointer stays good as the vector grows, because only the unique_ptr moves and not
        // the graphic.
        return owned.back().get();
    }
    EQFixtures::Rig& rig_;
    std::vector<std::unique_ptr<QV_View_SVG>> owned;
};

template <class BandView>
void bandViewGolden(const char* name, int bands, float mode) {
    // `bands` must match BandView, since the port numbers below are worked out from it, and must
    // be at least 2 because the spacing divides by bands - 1.
    EQFixtures::Rig rig;
    rig.start();
    Skin skin(rig);
    BandView view(rig.host.get(), {0, 0, 221, 117});
    const uint32_t colours[4] = {0x202428FFu, 0x808890FFu, 0x3CB04AFFu, 0xE05030FFu};
    for (int i = 0; i < 4; ++i) view.setColour(rig.colour(colours[i]), i);
    for (int k = 0; k < bands; ++k) view.setGraphic(skin.handle(), 1 + k);
    view.setGraphic(skin.handle(kGainHandleSvg), 1 + bands);
    // For six bands the output gain is port 18, the modulated ports start at 19 and the mode is 2
    // * 19 = 38; for four they are 12, 13 and 26.
    const int out = 3 * bands, meter = out + 1;
    auto set = [&view](int port, float value) { view.setParameterValue(port, &value); };
    // Values spread from 10 to 90, for six bands 10, 26, 42, 58, 74, 90. The modulated ones lie 4
    // higher with other gains and Qs, which keeps the two curves apart in the image.
    for (int k = 0; k < bands; ++k) {
        set(k, 10.0f + 80.0f * float(k) / float(bands - 1));
        set(bands + k, k % 2 ? -8.0f : 6.0f);
        set(2 * bands + k, 20.0f + 15.0f * float(k));
        set(meter + k, 14.0f + 80.0f * float(k) / float(bands - 1));
        set(meter + bands + k, k % 2 ? -4.0f : 9.0f);
        set(meter + 2 * bands + k, 30.0f);
    }
    set(out, 8.0f);
    set(meter + out, 4.0f);
    set(2 * meter, mode);
    expectGolden(name, view);
}

TEST(EQGolden, SixAndFourBandViews) {
    bandViewGolden<QV_View_EQ6_View>("eq6-mode0", 6, 0);
    bandViewGolden<QV_View_EQ6_View>("eq6-mode2", 6, 2);
    bandViewGolden<QV_View_EQView>("eqview-mode1", 4, 1);
}

// Eight band colours, fills and outlines, a handle text and the neutral line.
void colourGeneric(GenericRig& rig, bool outlines) {
    View& view = *rig.view;
    view.setColour(rig.colour(0x181C20FFu), 0);
    view.setColour(rig.colour(0x707880FFu), 1);
    view.setColour(rig.colour(0xF0F0F0FFu), 2);
    view.setColour(rig.colour(0xE0503080u), 3);
    const uint32_t hues[8] = {0xE08A2CFFu, 0x2C6AE0FFu, 0x3CB04AFFu, 0xC040C0FFu,
                              0xE0D030FFu, 0x30C0C0FFu, 0xA06040FFu, 0x8080FFFFu};
    // Band colours sit in blocks of eight: 4..11 the bands, 14..21 the fills, 22..29 the outlines.
    // Single colours 13 and 30 lie outside these blocks.
    for (int b = 0; b < 8; ++b) {
        view.setColour(rig.colour(hues[b]), 4 + b);
        // Keeps the hue and replaces the alpha byte, so 0xE08A2CFF becomes 0xE08A2C50 and
        // overlapping fills show through.
        view.setColour(rig.colour((hues[b] & 0xFFFFFF00u) | 0x50u), 14 + b);
        if (outlines) view.setColour(rig.colour(hues[b]), 22 + b);
    }
    view.setColour(rig.colour(0x000000FFu), 13);
    view.setColour(rig.colour(0x909090FFu), 30);
}

void setBands(GenericRig& rig, int bands) {
    for (int b = 0; b < bands; ++b) {
        // The max() keeps a single band from dividing by zero; it lands at 12. Six bands stand
        // 15.2 apart, from 12 to 88.
        rig.set(View::kFreqPort + b, 12.0f + 76.0f * float(b) / float(std::max(bands - 1, 1)));
        rig.set(View::kGainPort + b, b % 2 ? -7.0f : 9.0f);
        // Rises by 20 per band, so the sixth gets 115, beyond the 0..100 over which the artwork
        // frames are spread.
        rig.set(View::kQPort + b, 15.0f + 20.0f * float(b));
        rig.set(View::kFreqMPort + b, 14.0f + 76.0f * float(b) / float(std::max(bands - 1, 1)));
        rig.set(View::kGainMPort + b, b % 2 ? -4.0f : 5.0f);
        rig.set(View::kQMPort + b, 30.0f);
    }
}

TEST(EQGolden, GenericViewFromArtworkAndFallback) {
    // Both passes use the same mode and band values, so the two images differ only by where the
    // band shapes come from.
    for (bool artwork : {true, false}) {
        GenericRig rig;
        const int mode = rig.add("Mode", 0, 0, 0);
        // The layout is taken from the mode's value text. The range 0..0 has one step, so this
        // text is the one in force: six bands, shelves at the ends.
        rig.engine.names[mode] = {"LS-P-P-P-P-HS"};
        rig.start();
        colourGeneric(rig, false);
        if (artwork) rig.giveArtwork();
        rig.bind(View::kModePort, mode);
        setBands(rig, 6);
        expectGolden(artwork ? "generic-artwork" : "generic-fallback", *rig.view);
    }
}

TEST(EQGolden, GenericViewParallelWithOutlines) {
    GenericRig rig;
    const int mode = rig.add("Mode", 0, 0, 0);
    // A pass-band text makes the view parallel and gives four bands, hence setBands() with 4.
    rig.engine.names[mode] = {"LP-BP-BP-HP"};
    rig.start();
    colourGeneric(rig, true);
    rig.giveArtwork();
    rig.bind(View::kModePort, mode);
    setBands(rig, 4);
    expectGolden("generic-parallel", *rig.view);
}

TEST(EQGolden, GenericViewStereoCurves) {
    GenericRig rig;
    const int mode = rig.add("Mode", 0, 0, 0);
    rig.engine.names[mode] = {"4 Peaks"};
    rig.start();
    colourGeneric(rig, false);
    rig.giveArtwork();
    rig.bind(View::kModePort, mode);
    rig.view->setProperty("BandDrawStereo", 0, "YES");
    setBands(rig, 4);
    // Pan and stereo shift are set away from zero on all four bands, so that the channels have
    // something to differ by.
    for (int b = 0; b < 4; ++b) {
        rig.set(View::kPanPort + b, 20.0f);
        rig.set(View::kStereoShiftPort + b, 6.0f);
    }
    rig.set(View::kSelectedBandPort, 1.0f);
    expectGolden("generic-stereo", *rig.view);
}

TEST(EQGolden, SplineEQWithAHoveredBand) {
    EQFixtures::Rig rig;
    rig.start();
    QV_View_SplineEQ view(rig.host.get(), {0, 0, 221, 117});
    const uint32_t hues[4] = {0xE08A2CFFu, 0x2C6AE0FFu, 0x3CB04AFFu, 0xC040C0FFu};
    view.setColour(rig.colour(0x909090FFu), 1);
    view.setColour(rig.colour(0xF0F0F0FFu), 2);
    for (int i = 0; i < 4; ++i) {
        view.setColour(rig.colour(hues[i]), 3 + i);
        // Colours come in groups of four, one per band; the groups at 11 and 23 reuse the hue with
        // alpha 0x40 and 0x80.
        view.setColour(rig.colour(hues[i]), 7 + i);
        view.setColour(rig.colour((hues[i] & 0xFFFFFF00u) | 0x40u), 11 + i);
        view.setColour(rig.colour(0xFFFFFFFFu), 15 + i);
        view.setColour(rig.colour(0xFFFFFFFFu), 19 + i);
        view.setColour(rig.colour((hues[i] & 0xFFFFFF00u) | 0x80u), 23 + i);
    }
    // Pairs of port and value. The port is stored as a float and cast back, which is exact for
    // such small whole numbers.
    const float values[][2] = {{8, 6}, {9, -5}, {10, 4}, {11, -3}, {17, 60}};
    for (const auto& v : values) view.setParameterValue(int(v[0]), &v[1]);
    // This draw has to come before the hover, which takes its point from the handle positions; the
    // probe's own picture is thrown away.
    QV_CG_Context probe(221, 117);
    view.draw(&probe);
    // The hover must precede the golden drawing, or the image would lack the highlighted band and
    // its readout.
    view.mouseHover(view.getHandles()[1], 0);
    expectGolden("spline-hover", view);
}

}  // namespace

}  // namespace EQGoldenTests
