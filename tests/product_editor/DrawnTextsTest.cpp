// Every text the product's editor draws on its pages comes from the locale ("en" of the skin) or from the engine
// (module and parameter names, value texts and value names): the pages are painted into a context that records
// each text, and a text found in neither is a word the skin spelt out itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/ShownWords.h"

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

// A bitmap context that keeps every text it is asked to draw.
class DrawnTextRecorder : public QV_CG_Context {
public:
    DrawnTextRecorder(int width, int height) : QV_CG_Context(width, height) {}
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        if (text) texts.insert(text);
        QV_CG_Context::drawText(text, rect, hAlign, vAlign);
    }
    void drawTextDirect(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        if (text) texts.insert(text);
        QV_CG_Context::drawTextDirect(text, rect, hAlign, vAlign);
    }
    float drawTextBlock(const char* text, const QV_Rect* rect, int hAlign, float lineHeight) override {
        if (text) texts.insert(text);
        return QV_CG_Context::drawTextBlock(text, rect, hAlign, lineHeight);
    }
    std::set<std::string> texts;
};

void collectLocaleTexts(const nlohmann::json& value, std::set<std::string>& into) {
    if (value.is_string()) into.insert(value.get<std::string>());
    else if (value.is_structured())
        for (const auto& item : value.items()) {
            if (value.is_object()) into.insert(item.key());
            collectLocaleTexts(item.value(), into);
        }
}

// The keys and texts of every JSON file of the skin's "en".
std::set<std::string> localeTexts() {
    std::set<std::string> texts;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(PINDRA3_PRODUCT_SKIN_DIR) / "Locale" / "en")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        collectLocaleTexts(nlohmann::json::parse(file, nullptr, false), texts);
    }
    return texts;
}

// What the engine names and says: the product's display name, modules, parameters (short and long names), the
// value text of each parameter's present value, the value texts of every integer of an integer parameter's range
// and the names of the modulation sources.
// A value-name list: `entries` names of 32 bytes each (some may be empty).
void addValueNameList(const char* list, int32_t entries, std::set<std::string>& into) {
    for (int32_t n = 0; list && n < entries; ++n)
        into.insert(std::string(list + n * 32, strnlen(list + n * 32, 32)));
}

std::set<std::string> engineTexts(EditorHarness::Harness& harness) {
    std::set<std::string> texts;
    QV_AudioMan& engine = *harness.engine();
    QV_View_Interface& view = *harness.host()->getViewInterface();
    // The product's display name carries its version.
    if (const QV_ProcessDescription* product = engine.getPluginInfo())
        texts.insert(std::string(product->name, strnlen(product->name, sizeof product->name)));
    const int32_t count = engine.getParameterCount(false);
    for (int32_t p = 0; p < count; ++p) {
        const QV_ParameterInfo* record = engine.getParameterInfo(p, false);
        if (!record) continue;
        texts.insert(std::string(record->shortName, strnlen(record->shortName, sizeof record->shortName)));
        texts.insert(std::string(record->longName, strnlen(record->longName, sizeof record->longName)));
        if (const QV_ModuleInfo* module = engine.getModuleInfo(record->moduleID)) {
            texts.insert(std::string(module->shortName, strnlen(module->shortName, sizeof module->shortName)));
            texts.insert(std::string(module->longName, strnlen(module->longName, sizeof module->longName)));
        }
        if (const char* value = engine.getParameterValueText(p, false)) texts.insert(value);
        texts.insert(view.getParameterText(&view, record->ParamID, 0).getValue());
        const QV_ValueName* names = nullptr;
        const int32_t named = engine.getParameterValueStrings(p, &names, false);
        for (int32_t n = 0; names && n < named; ++n) texts.insert(std::string(names[n], strnlen(names[n], sizeof names[n])));
        if (record->style == QV_ParamStyle::k_integer || record->style == QV_ParamStyle::k_target) {
            const double span = std::trunc(double(record->maxValue)) - double(record->minValue) + 1.0;
            if (span < 1.0 || span > 10000.0) continue;
            char* list = view.createValueNameList(record);
            addValueNameList(list, int32_t(span), texts);
            QV_MemoryRecord::free(list, __FILE__, __LINE__);
        }
    }
    if (const char* sources = view.getModulatorList()) addValueNameList(sources, view.getNumModulators(), texts);
    // The product's modulation sources, as its source selectors and displays name them.
    if (QV_NamedEntryRegistry::Entry* menu = QV_NamedEntryRegistry::find("ModulationMenu", ""))
        for (const QV_NamedEntryRegistry::Item& item : menu->items)
            if (item.key >= 0) texts.insert(item.name);
    return texts;
}

// The texts of the converters the skin names for the displays of its pages ("2 st", "Guide"): the engine's value
// in the words and unit the skin asks for, for every value of the parameter's range.
std::set<std::string> skinConverterTexts(EditorHarness::Harness& harness) {
    std::set<std::string> texts;
    QV_View_Interface& view = *harness.host()->getViewInterface();
    visitControls(controlNamed(harness, "PagePane"), [&](QV_ViewControl& control) {
        const QV_ParameterPort* port = control.getNumPorts() > 0 ? control.getPort(0) : nullptr;
        const QV_ParameterInfo* record = port ? port->parameter : nullptr;
        if (!record || !port->converter || port->converter->getName() == "generic" ||
            !QV_ParamStyle::isWholeNumber(record->style) || record->maxValue - record->minValue > 10000.0f)
            return;
        for (int32_t v = int32_t(record->minValue); v <= int32_t(record->maxValue); ++v)
            texts.insert(view.convertedValueText(*port->converter, record->ParamID, QV_ValueVariant::fromInt(v), 0).format());
    });
    return texts;
}

// A plain number (a grid's or a ruler's figure) is the editor's own arithmetic, not a word to translate.
bool isPlainNumber(const std::string& text) {
    return std::regex_match(text, std::regex("[-+]?[0-9]+(\\.[0-9]+)?"));
}

TEST(ProductEditorTexts, EveryTextOnEveryPageComesFromTheLocaleOrTheEngine) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    const std::set<std::string> locale = localeTexts();
    ASSERT_GT(locale.size(), 100u);
    std::set<std::string> engine = engineTexts(harness);
    const std::set<std::string> converted = skinConverterTexts(harness);
    EXPECT_TRUE(converted.count("2 st")) << "the skin's converters gave no texts to compare with";
    engine.insert(converted.begin(), converted.end());

    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_NE(tabs, nullptr);
    size_t drawn = 0;
    for (const char* page : {"OSC", "MOD", "VOICE", "FX"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(tabs->selectLayerByName(page));
        harness.tick(2);
        QV_ViewControl* root = rootOf(harness);
        const QV_Rect whole = root->getBounds();
        DrawnTextRecorder recorder(int(whole.w), int(whole.h));
        recorder.setUpdateRect(whole);
        recorder.setClipRect(whole);
        root->paintInRect(&recorder, whole, true, true, true);
        drawn += recorder.texts.size();
        std::string strangers;
        for (const std::string& text : recorder.texts)
            if (!text.empty() && !isPlainNumber(text) && !locale.count(text) && !engine.count(text)) strangers += "\"" + text + "\"\n";
        EXPECT_EQ(strangers, "") << "texts drawn on the page that neither the locale nor the engine gives";
    }
    EXPECT_GT(drawn, 20u) << "the pages drew hardly any text: the recording missed them";
}

// The rule the text walks ask of every text on screen, on the code's names it is there to catch and on words of the
// editor that look like names but are not.
TEST(ProductEditorTexts, TheIdentifierRuleTellsTheCodesNamesFromWords) {
    for (const char* name : {"FlipX", "postFX", "AudioPrefs", "O1Geo1", "RVel", "PCore", "Osc1FX1", "OSC1: Pan",
                             "Env1", "Pad:Warm Pad", "----"})
        EXPECT_TRUE(looksLikeAnIdentifier(name)) << name;
    for (const char* words : {"Oscillator: Pan", "Pad: Warm Pad", "2kHz", "800Hz", "OSC", "MIDI Learn", "LFOs", "LFO 1",
                              "CC 2 Breath", "C4", "x/y 646/86 w/h 40x40", "1/16T", "Wave \xE2\x80\xA2 Sine",
                              "YouTube", "16 samples", "S+H", "-"})
        EXPECT_FALSE(looksLikeAnIdentifier(words)) << words;
}

}  // namespace
