/*
 * Checks how QV_CG_Graphic loads small PNG files from a temporary folder, caches them, applies
 * gamma, paints and copes with bad files. A graphic decodes when its size or image is first asked
 * for, takes its gamma from the view manager and shares the result through a static cache. Because
 * the live and cache counts are static as well, graphics left over from one block would show up in
 * the next expectation. Painting passes through a QV_CG_Context into a recording context, whose
 * text entries are compared.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/CoreGraphics/PngDecoder.h"
#include "Platform/CoreGraphics/RecordingContext.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"
#include "support/PngFiles.h"
#include "support/TempFolder.h"

namespace CGGraphicTests {

namespace CG = Platform::CoreGraphics;

namespace {

struct ThemeViewMan : ViewManStandIn {
    // Index 2 maps to gamma 1.0, so tests that leave it alone load without a gamma change.
    int32_t gamma = 2;
    bool editorEnabled = false;
    int32_t getGraphicsGamma() override { return gamma; }
    bool isEditorEnabled() override { return editorEnabled; }
};

// A 2 x 2 picture: opaque, or with one half-transparent pixel.
std::string writeKnob(const TempFolder& folder, const std::string& name, bool withAlpha) {
    std::vector<uint8_t> rgba = {200, 100, 50, 255, 10, 20, 30, 255, 128, 128, 128, 255, 0, 0, 0, 255};
    // Byte 3 is the alpha of the first pixel; this single value below 255 is enough to make the
    // loaded graphic report transparency.
    if (withAlpha) rgba[3] = 128;
    const std::string path = folder.file(name);
    PngFiles::writeRgba(path, rgba, 2, 2);
    return path;
}

}  // namespace

TEST(CGGraphic, GraphicsOfOneFileShareOneDecodedImage) {
    TempFolder folder;
    ThemeViewMan viewMan;
    const std::string path = writeKnob(folder, "knob.png", false);
    // Declared outside the block because the adopted graphic below still needs the image. Holding
    // it also keeps its address in use, so a later decode cannot pass for the same image by
    // landing there.
    CG::ImageRef first;
    {
        QV_CG_Graphic a(&viewMan, path, 0), b(&viewMan, path, 0);
        EXPECT_STREQ(a.getName(), "knob");
        EXPECT_STREQ(a.getFileName(), "knob.png");
        EXPECT_FALSE(a.isLoaded());
        EXPECT_EQ(a.getWidth(), 2.0f);  // a size query loads
        EXPECT_TRUE(a.isLoaded());
        first = a.getCGImage();
        EXPECT_EQ(b.getCGImage(), first);
        EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), 1u);

        // Unloading a removes the shared cache entry although b still holds the image. So c finds
        // no entry and decodes afresh, b keeps the old image, and the count goes from 0 back to 1.
        a.unload(false);
        EXPECT_FALSE(a.isLoaded());
        EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), 0u);
        QV_CG_Graphic c(&viewMan, path, 0);
        EXPECT_NE(c.getCGImage(), first);  // decoded again
        EXPECT_EQ(b.getCGImage(), first);
        EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), 1u);

        // A reload decodes again and tells the controls.
        EXPECT_FALSE(c.reload(false));
        EXPECT_NE(c.getCGImage(), first);
    }
    EXPECT_EQ(QV_CG_Graphic::getLiveCount(), 0);
    EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), 0u);  // the last graphic released the cache

    // Names are cut to 30 characters, both when taken from a file name (36 letters before the
    // extension) and when passed in with an adopted image.
    QV_CG_Graphic named(&viewMan, folder.file(std::string(36, 'k') + ".png"), 0);
    EXPECT_STREQ(named.getName(), std::string(30, 'k').c_str());
    QV_CG_Graphic adopted(first, "a cursor image whose name is too long");
    EXPECT_STREQ(adopted.getName(), "a cursor image whose name is t");
    EXPECT_EQ(adopted.getWidth(), 2.0f);
    EXPECT_TRUE(adopted.unload(false) == false && adopted.getCGImage() == nullptr);  // never loads again
}

TEST(CGGraphic, LoadingGammaAlphaAndUsers) {
    TempFolder folder;
    ThemeViewMan viewMan;
    const std::string opaquePath = writeKnob(folder, "opaque.png", false);
    const std::string alphaPath = writeKnob(folder, "alpha.png", true);

    // Index 9 lies outside the table and falls back to the neutral 1.0, the same as index 2.
    const std::pair<int, float> gammas[] = {{0, 1.3f}, {1, 1.15f}, {2, 1.0f}, {3, 0.9f}, {4, 0.8f}, {9, 1.0f}};
    for (auto [index, gamma] : gammas) EXPECT_FLOAT_EQ(QV_CG_Graphic::gammaForIndex(index), gamma);
    // Set before the graphic is created, since the load below has to pick up index 4, which is
    // gamma 0.8.
    viewMan.gamma = 4;
    {
        QV_CG_Graphic opaque(&viewMan, opaquePath, 0);
        ASSERT_TRUE(opaque.getCGImage());
        EXPECT_EQ(opaque.getCGImage()->alphaInfo, CG::AlphaInfo::NoneSkipLast);
        EXPECT_FALSE(opaque.hasTransparency());
        // The pixels are those of the pre-render with gamma 0.8.
        QV_CG_Graphic probe(&viewMan, folder.file("probe.png"), 0);
        auto expected = QV_CG_Graphic::PreRenderImage(*CG::decodePngFile(opaquePath), CG::screenColorSpace(),
                                                      "probe", &probe, 0.8f);
        EXPECT_EQ(opaque.getCGImage()->pixels, expected->pixels);
        // Without this check the test would also pass if gamma changed nothing; the raw decode
        // must differ from the loaded pixels.
        EXPECT_NE(opaque.getCGImage()->pixels, CG::decodePngFile(opaquePath)->pixels);
    }
    viewMan.gamma = 2;
    QV_CG_Graphic alpha(&viewMan, alphaPath, 0);
    // The two calls report in opposite senses: ensureLoaded returns false when the image is there
    // and true after a failed load, while loadIfNeeded returns true when it is there.
    EXPECT_FALSE(alpha.ensureLoaded());
    EXPECT_EQ(alpha.getCGImage()->alphaInfo, CG::AlphaInfo::PremultipliedLast);
    EXPECT_TRUE(alpha.hasTransparency());
    EXPECT_TRUE(alpha.loadIfNeeded());

    // A new user reloads while the GUI editor is enabled (the cached image comes back).
    alpha.unload(false);
    alpha.addUser(nullptr);
    EXPECT_FALSE(alpha.isLoaded());
    viewMan.editorEnabled = true;
    alpha.addUser(nullptr);
    EXPECT_TRUE(alpha.isLoaded());

    // Painting draws through the drawing context: the plain form, and turned with alpha.
    CG::RecordingContext recording;
    QV_CG_Context host(nullptr, nullptr, nullptr);
    host.setCGContextRef(&recording, 100, 1);
    const QV_Rect rect{10, 10, 20, 20};
    alpha.paintInRect(&host, &rect, 0);
    // The y axis is flipped against the context height of 100: 100 - 10 - 20 = 70.
    EXPECT_EQ(recording.last("image"), "image 10 70 20 20 2x2");
    alpha.paint(&host, &rect, 0, 0, 0, 90, 0.5f);
    EXPECT_EQ(recording.last("alpha"), "alpha 0.5");
    // A turned image is drawn around its centre. The centre of the rect is x = 10 + 10 = 20 and,
    // flipped, y = 100 - 20 = 80; the image then starts at minus half its size, -10 -10.
    EXPECT_EQ(recording.last("translate"), "translate 20 80");
    EXPECT_EQ(recording.last("image"), "image -10 -10 20 20 2x2");
}

TEST(CGGraphic, BadFilesFailAndAreTriedAgain) {
    TempFolder folder;
    ThemeViewMan viewMan;
    std::ofstream(folder.file("knob.png")) << "this is no PNG";
    PngFiles::writeHeaderOnly(folder.file("huge.png"), 20000, 20000);
    LogCapture log;
    QV_CG_Graphic corrupt(&viewMan, folder.file("knob.png"), 0);
    EXPECT_EQ(corrupt.getWidth(), 0.0f);
    EXPECT_TRUE(corrupt.hasLoadFailed());
    EXPECT_EQ(log.count("Error! loading knob.png failed!"), 1u);
    CG::RecordingContext recording;
    QV_CG_Context host(nullptr, nullptr, nullptr);
    host.setCGContextRef(&recording, 100, 1);
    const QV_Rect rect{0, 0, 4, 4};
    corrupt.paintInRect(&host, &rect, 0);
    // A failed load is not final: painting tries again and logs a second line, but draws no image.
    // The failure leaves no cache entry either.
    EXPECT_EQ(log.count("Error! loading knob.png failed!"), 2u);
    EXPECT_EQ(recording.count("image"), 0);
    EXPECT_TRUE(corrupt.ensureLoaded());
    EXPECT_EQ(QV_CG_Graphic::getCacheEntryCount(), 0u);

    QV_CG_Graphic huge(&viewMan, folder.file("huge.png"), 0);
    EXPECT_EQ(huge.getHeight(), 0.0f);
    EXPECT_TRUE(log.contains("Error! loading huge.png failed!"));

    // The name holds the UTF-8 bytes of a letter outside ASCII, and no such file was written. The
    // log line then says Image in place of the file name.
    QV_CG_Graphic foreign(&viewMan, folder.file("kn\xc3\xb6pfchen.png"), 0);
    EXPECT_EQ(foreign.getWidth(), 0.0f);
    EXPECT_TRUE(log.contains("Error! loading Image failed! debug QV_CG_Graphic::loadImagePNG_withURL"));
}

}  // namespace CGGraphicTests
