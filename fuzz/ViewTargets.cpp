// The editor's readers: SVG drawings (parsed, drawn by the software rasteriser, turned into curves), GUI scripts
// (loaded, saved and loaded again) and the key/value list.
#include <cstdio>
#include <regex>
#include <string>

#include "QV_View/Objects/QV_KeyValueList.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

std::string textOf(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// What a save must keep of a tree, without the float attributes (a save writes them to their step).
std::string savedPart(ScriptFixture::ScriptEditor& editor) {
    static const std::regex attributes(" fine [^ ]+ coarse [^\n]+");
    return std::regex_replace(editor.describeTree(), attributes, "");
}

}  // namespace

void svg(const uint8_t* data, size_t size) {
    quietLog();
    const std::string text = textOf(data, size);
    const SvgLayers layers = SvgLayers::fromImage(Svg::parse(text));
    if (!layers.layers.empty()) UnoSpline::fromSVGLayers(layers);
    QV_View_SVG picture(text);
    SoftwareContext context;
    context.setScale(1.0f, 48.0f, 48.0f);
    context.setSize(48, 48);
    const QV_Rect rect{0, 0, 48, 48};
    picture.paintInRect(&context, &rect, 0);
}

void guiScript(const uint8_t* data, size_t size) {
    quietLog();
    const std::string text = textOf(data, size);
    const std::string path = scratchFolder() + "/Script.txt";
    std::string before;
    {
        ScriptFixture::ScriptEditor editor;
        editor.load(text);
        before = savedPart(editor);
        ScriptFixture::writeScript(path, "");
        editor.host.setSetupPath(path);
        editor.host.saveScript(false);
    }
    ScriptFixture::ScriptEditor reloaded;
    reloaded.host.loadSetup(path.c_str(), 1, nullptr);
    const std::string after = savedPart(reloaded);
    if (after != before) broken("a saved script reloads to another tree:\n" + before + "---\n" + after);
}

void keyValueList(const uint8_t* data, size_t size) {
    quietLog();
    QV_KeyValueList list(64);
    list.fromString(textOf(data, size));
    const std::string line = list.toString();
    for (const std::string& key : list.getKeys()) list.findKeyByValue(list.get(key));
    QV_KeyValueList again(64);
    again.fromString(line);
    if (again.size() > list.size()) broken("a written list reads back with more entries");
}

}  // namespace FuzzTargets
