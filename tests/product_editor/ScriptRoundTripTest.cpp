// The product's setup saved by the editor and loaded again is the same editor: the same tree of names, types,
// bounds, layers, bindings, colours and graphics, and saving it again writes the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "product_editor/ProductEditorRig.h"
#include "support/TempFolder.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

std::string scriptFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One line per control of the product's tree, depth first.
std::string treeSignature(const EditorHarness::Harness& harness) {
    std::ostringstream out;
    QV_ViewControl* main = controlNamed(harness, "MainPane");
    if (!main) return "no MainPane";
    visitControls(main, [&](QV_ViewControl& control) {
        // Rows a control builds for itself at run time are not part of the setup (nor of its saved script): their
        // names are numbered afresh with each build. Their owners are compared.
        for (QV_Tree* node = &control; node; node = node->parent) {
            const auto* object = dynamic_cast<QV_GuiObject*>(node);
            if (object && (object->getFlags() & QV_GuiObject::kDeletedFlag)) return;
        }
        const QV_Rect& b = control.getBounds();
        out << control.getName() << " " << control.getTypeName() << " " << b.x << "," << b.y << "," << b.w << ","
            << b.h << " mask=" << std::hex << control.getLayerMask() << std::dec << " layers=" << control.getNumLayers();
        for (int port = 0; port < control.getNumPorts(); ++port)
            if (const QV_ParameterPort* record = control.getPort(port); record && record->parameter)
                out << " " << record->descriptor->name << "=" << parameterKey(*harness.engine(), *record->parameter);
        for (int slot = 0; slot < control.getNumColours(); ++slot)
            out << " c" << slot << "=" << (control.getColour(slot) ? control.getColour(slot)->getName() : "-");
        for (int slot = 0; slot < control.getNumGraphics(); ++slot)
            out << " g" << slot << "=" << (control.getGraphic(slot) ? control.getGraphic(slot)->getName() : "-");
        out << "\n";
    });
    return out.str();
}

// The saved setup without its preference defaults: those are the session's (the skin chosen, a graph's mode),
// not the setup's. The closing count of objects goes to `objectCount`: the rows that the tag filter and the preset
// inspector build after each load take numbers from it, so a reloaded setup counts on from where it was saved.
std::string saveSetup(EditorHarness::Harness& harness, const std::string& path, int& objectCount) {
    harness.host()->setSetupPath(path);
    harness.host()->saveScript(false);
    std::istringstream lines(scriptFileText(path));
    std::string kept;
    const std::string countLine = "V_PROPERTY name='ObjectInstance' id='0' value='";
    objectCount = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("DEFAULT ", 0) == 0) continue;
        if (line.rfind(countLine, 0) == 0) {
            objectCount = std::atoi(line.c_str() + countLine.size());
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

TEST(ProductEditorScript, SavedAndReloadedSetupsCompareEqual) {
    TempFolder folder;
    OpenedEditor first = openProductEditor(productOptions({}, true));
    ASSERT_TRUE(first.harness) << first.error;
    const std::string signature = treeSignature(*first.harness);
    int firstCount = 0;
    const std::string saved = saveSetup(*first.harness, folder.file("first.txt"), firstCount);
    for (const char* line : {"CONTROL type='UnoSplineWave' name='OscWave'", "module='OSC1' parameter='CurveMD'",
                             "CONTROL type='LayerSelector' name='PageTabs'",
                             "CONTROL type='TagFilter' name='_TagFilterView'",
                             "CONTROL type='PresetInspector' name='PresetInspector'"})
        ASSERT_NE(saved.find(line), std::string::npos) << line;
    first.harness.reset();

    // The saved setup takes the layout's place in a copy of the skin; the themes stay as they are.
    const fs::path skin = fs::path(folder.path()) / "skin";
    std::string copyFailure;
    ASSERT_TRUE(QV_FilesystemSupport::copyInto(PINDRA3_PRODUCT_SKIN_DIR, skin.string(), copyFailure)) << copyFailure;
    std::ofstream(skin / "Scripts" / "Pindra3Layout.txt", std::ios::binary | std::ios::trunc) << saved;
    OpenedEditor second = openProductEditor(productOptions({}, true, skin.string()));
    ASSERT_TRUE(second.harness) << second.error;
    EXPECT_EQ(treeSignature(*second.harness), signature);
    int secondCount = 0;
    EXPECT_EQ(saveSetup(*second.harness, folder.file("second.txt"), secondCount), saved);
    EXPECT_GT(firstCount, 0);
    EXPECT_GE(secondCount, firstCount) << "a reloaded setup hands out numbers it had handed out before";
}

}  // namespace
