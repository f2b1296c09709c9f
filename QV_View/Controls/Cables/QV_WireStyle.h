#pragma once
// How every cable of the process is painted: the weight, the transparency and the four light attributes of the
// shaded weight, and the per-pixel light model itself. The style is written on the GUI thread only; the paint
// worker gets a copy with each job.
#include <cstdint>

#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_WireStyle {

enum Weight : int { kThick = 0, kSlim = 1, kLine = 2, kHair = 3, kNatural = 4 };
enum Transparency : int { kSolid = 0, kSeeThru = 1, kXRay = 2, kGhosted = 3 };

using NameCell = char[32];
// Each list ends at its first empty name.
extern const NameCell weightNames[6];
extern const NameCell transparencyNames[5];

struct Attributes {
    float ambientLightOffset = 0.05f;
    float roundness = 0.35f;
    float lightNShadow = 0.35f;
    float highLight = 0.18f;
};

// What the painters read; one instance for the process.
struct Style {
    int weight = kSlim;
    int transparency = kSeeThru;
    Attributes attributes;
};
Style& current();

// The index of the name in a list that ends at its first empty name; -1 when none matches.
int findName(const NameCell* names, const char* text);
// The alpha of a transparency (1, 2, 3: 0.5, 0.35, 0.2); 1 for every other value.
float transparencyAlpha(int transparency);
// The outline width of a weight: 7, 3, 1, 3 for weights 1 to 4, 9 otherwise.
float outlineWidth(int weight);

// The light model of the shaded weight: a tube lit from one point, rounder towards its centre line.
class WireShader {
public:
    static constexpr float kLightX = 500.0f;
    static constexpr float kLightY = 1240.0f;

    WireShader(const vecT<float>* points, int count, float width, const Attributes& attributes)
        : points_(points), count_(count), width_(width), attributes_(attributes) {}
    // Changes r, g and b of the colour for the pixel at p (editor coordinates); alpha stays.
    void shade(vecT<float> p, float rgba[4]) const;

private:
    const vecT<float>* points_;
    int count_;
    float width_;
    Attributes attributes_;
};

}  // namespace QV_WireStyle
