// A musician can tell every control of the product's pages apart without the manual: each knob, slider, switch
// and value field has a caption of its own beside it, every section a heading, and while a control is hovered or
// turned the header's info display names it by its caption and shows its value with its unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "Platform/AppKit/InputEvent.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;

// The control types a musician sets a value with; a button counts when it switches a parameter.
bool isPlayingControl(QV_ViewControl& control) {
    const std::string type = control.getTypeName();
    if (type == "Knob" || type == "Display" || type == "RangeSlider") return true;
    if (type != "Button On-Off") return false;
    const QV_ParameterPort* port = control.getNumPorts() > 0 ? control.getPort(0) : nullptr;
    return port && port->parameter;
}

bool overlapsHorizontally(const QV_Rect& a, const QV_Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w; }
bool overlapsVertically(const QV_Rect& a, const QV_Rect& b) { return a.y < b.y + b.h && b.y < a.y + a.h; }

using Labels = std::vector<std::pair<QV_Rect, std::string>>;

// A caption is a shown label with text right below the control, or right beside it on its left.
bool hasCaption(const QV_Rect& c, const Labels& labels) {
    for (const auto& [l, text] : labels) {
        if (text.empty()) continue;
        const bool below = overlapsHorizontally(c, l) && l.y >= c.y + c.h - 2 && l.y <= c.y + c.h + 6;
        const bool left = overlapsVertically(c, l) && l.x + l.w <= c.x + 2 && l.x + l.w >= c.x - 12;
        if (below || left) return true;
    }
    return false;
}

// The rows of a rack repeat one layout: a control in a row is captioned by its column's caption over the rack.
bool hasColumnCaption(const QV_Rect& c, const QV_Rect& rack, const Labels& labels) {
    for (const auto& [l, text] : labels)
        if (!text.empty() && overlapsHorizontally(c, l) && l.y + l.h <= rack.y + 2 && l.y >= rack.y - 24) return true;
    return false;
}

bool isInside(QV_ViewControl& control, QV_ViewControl* ancestor) {
    for (QV_ViewControl* up = control.getParentControl(); up; up = up->getParentControl())
        if (up == ancestor) return true;
    return false;
}

TEST(ProductEditorCaptions, EveryControlOnEveryPageHasACaption) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_NE(tabs, nullptr);
    const struct {
        const char* tab;
        const char* pane;
    } pages[] = {{"OSC", "OscPage"}, {"MOD", "ModPage"}, {"VOICE", "VoicePage"}, {"FX", "FxPage"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        ASSERT_TRUE(tabs->selectLayerByName(page.tab));
        harness.tick(2);
        QV_ViewControl* pagePane = controlNamed(harness, page.pane);
        ASSERT_NE(pagePane, nullptr);
        Labels labels;
        Labels pageLabels;
        std::vector<QV_ViewControl*> controls;
        visitControls(controlNamed(harness, "PagePane"), [&](QV_ViewControl& control) {
            if (!control.isVisible(true)) return;
            if (auto* label = dynamic_cast<QV_View_Label*>(&control)) {
                labels.emplace_back(control.getBounds(), label->getText() ? label->getText() : "");
                if (isInside(control, pagePane)) pageLabels.push_back(labels.back());
            } else if (isPlayingControl(control)) {
                controls.push_back(&control);
            }
        });
        EXPECT_GT(controls.size(), 8u);
        QV_ViewControl* rack = controlNamed(harness, "ModMatrixRack");
        std::ostringstream uncaptioned;
        for (QV_ViewControl* control : controls) {
            const bool inRack = rack && isInside(*control, rack);
            if (inRack ? !hasColumnCaption(control->getBounds(), rack->getBounds(), labels)
                       : !hasCaption(control->getBounds(), labels))
                uncaptioned << control->getName() << "\n";
        }
        EXPECT_EQ(uncaptioned.str(), "");
        // A text reaching into a control crowds it and reads as that control's own caption.
        std::ostringstream crowding;
        for (const auto& [l, text] : pageLabels)
            for (QV_ViewControl* control : controls)
                if (!text.empty() && isInside(*control, pagePane) && overlapsHorizontally(l, control->getBounds()) &&
                    overlapsVertically(l, control->getBounds()))
                    crowding << "'" << text << "' over " << control->getName() << "\n";
        EXPECT_EQ(crowding.str(), "");
    }
}

// The texts drawn inside the header's info display.
class InfoTexts : public QV_CG_Context {
public:
    InfoTexts(int width, int height, QV_Rect area) : QV_CG_Context(width, height), area_(area) {}
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        if (text && rect && rect->x < area_.x + area_.w && area_.x < rect->x + rect->w && rect->y < area_.y + area_.h &&
            area_.y < rect->y + rect->h)
            texts.insert(text);
        QV_CG_Context::drawText(text, rect, hAlign, vAlign);
    }
    std::set<std::string> texts;

private:
    QV_Rect area_;
};

std::set<std::string> infoDisplayTexts(EditorHarness::Harness& harness) {
    QV_ViewControl* root = rootOf(harness);
    QV_ViewControl* info = controlNamed(harness, "PresetInfo");
    if (!root || !info) return {};
    const QV_Rect whole = root->getBounds();
    InfoTexts recorder(int(whole.w), int(whole.h), info->getBounds());
    recorder.setUpdateRect(whole);
    recorder.setClipRect(whole);
    root->paintInRect(&recorder, whole, true, true, true);
    return recorder.texts;
}

// The words of the label that captions a control: the skin names it after the control, with "Caption".
std::string captionOf(EditorHarness::Harness& harness, QV_ViewControl& control) {
    const std::string name = control.getName() + std::string("Caption");
    auto* label = dynamic_cast<QV_View_Label*>(controlNamed(harness, name.c_str()));
    return label && label->getText() ? label->getText() : "";
}

// What the info display should show for a control: its caption's words and the value text the control gives.
std::pair<std::string, std::string> expectedHint(EditorHarness::Harness& harness, QV_ViewControl& control) {
    const QV_ParameterPort* port = control.getPort(0);
    const QV_ParameterInfo* parameter = port->parameter;
    QV_View_Interface& view = *harness.host()->getViewInterface();
    const std::string value =
        port->converter ? port->converter->convertByStyle(nullptr, parameter, control.getParameterValue(0), 0).format()
                        : view.getParameterText(&view, parameter->ParamID, 0).format();
    return {captionOf(harness, control), value};
}

TEST(ProductEditorCaptions, HoveringOrTurningAControlShowsItsNameAndValueInTheHeader) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    const struct {
        const char* page;
        const char* control;
    } cases[] = {{"OSC", "OscDetune"}, {"MOD", "EnvAttack"}, {"FX", "ReverbSize"}, {"VOICE", "VoicePorta"},
                 {"FX", "DelayPan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(tabs && tabs->selectLayerByName(c.page));
        harness.tick(12);
        QV_ViewControl* knob = controlNamed(harness, c.control);
        ASSERT_NE(knob, nullptr);
        const QV_Rect b = knob->getBounds();
        const double x = std::floor(b.x + b.w / 2), y = std::floor(b.y + b.h / 2);

        Platform::AppKit::InputEvent move;
        move.kind = Platform::AppKit::EventKind::Motion;
        move.x = x;
        move.y = y;
        harness.send(move);
        harness.tick(2);
        auto [name, value] = expectedHint(harness, *knob);
        std::set<std::string> shown = infoDisplayTexts(harness);
        EXPECT_TRUE(shown.count(name) && shown.count(value)) << "hovered: expected \"" << name << "\" and \"" << value
                                                              << "\"";

        std::ostringstream turn;
        turn << "press " << x << " " << y << "\ndrag " << x << " " << y - 30 << "\nrelease " << x << " " << y - 30
             << "\ntick 2\n";
        ASSERT_EQ(harness.run(turn.str()), "");
        const std::pair<std::string, std::string> turned = expectedHint(harness, *knob);
        EXPECT_NE(turned.second, value) << "the drag did not turn the knob";
        shown = infoDisplayTexts(harness);
        EXPECT_TRUE(shown.count(turned.first) && shown.count(turned.second))
            << "turned: expected \"" << turned.first << "\" and \"" << turned.second << "\"";
        std::printf("%s turned: %s %s\n", c.control, turned.first.c_str(), turned.second.c_str());
    }
}

// The units a value text may end in: the natural unit of each kind of value.
bool endsInAUnit(const std::string& text) {
    static const std::set<std::string> units = {"Hz", "kHz", "ms", "s", "dB", "%", "st", "ct", "oct", "x"};
    const size_t blank = text.rfind(' ');
    return blank != std::string::npos && units.count(text.substr(blank + 1)) != 0;
}

// The unit a value text ends in.
std::string unitOf(const std::string& text) {
    const size_t blank = text.rfind(' ');
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

// A value text that is a number and nothing else: no unit, no name.
bool isABareNumber(const std::string& text) {
    static const std::regex number(R"re([+-]?[0-9]+(\.[0-9]+)?)re");
    return std::regex_match(text, number);
}

// A stereo position reads as its side: "40.00 % L", "100 % R" or "Center".
bool namesASide(const std::string& text) {
    return text == "Center" || (text.size() > 4 && (text.ends_with(" % L") || text.ends_with(" % R")));
}

// The module the header's top line names while a control's value is shown: the first of the three lines the info
// display draws then (the module, the label, the value), each in a line that starts in the display.
std::string headerModuleLine(EditorHarness::Harness& harness) {
    QV_ViewControl* root = rootOf(harness);
    QV_ViewControl* info = controlNamed(harness, "PresetInfo");
    if (!root || !info) return {};
    const QV_Rect whole = root->getBounds();
    PlacedTextRecorder recorder(int(whole.w), int(whole.h));
    recorder.setUpdateRect(whole);
    recorder.setClipRect(whole);
    root->paintInRect(&recorder, whole, true, true, true);
    const std::vector<std::string> lines = recorder.textsStartingIn(info->getBounds());
    return lines.size() == 3 ? lines.front() : std::string();
}

// Every captioned control of every page, hovered: the header's info display names it by its caption and shows its
// value in the unit of its kind. A continuous value carries its unit, and one with a physical quantity behind it
// reads in that quantity's unit, not as a share of its range; a pan names its side; a switch says its state in a
// word, hovered and clicked; a whole number carries its unit too, unless it counts something or is a code of its
// own (a seed, a key mask). A control that shows nothing while hovered fails, as does a control of an effect slot,
// the delay or the reverb whose header does not name its group.
TEST(ProductEditorCaptions, HoveringAnyCaptionedControlShowsTheCaptionsWordsAndTheValuesUnit) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_NE(tabs, nullptr);
    const std::set<std::string> numbersOfTheirOwn = {"OscRandomSeed", "VoiceVoices", "OscVoices", "OscHarmonics",
                                                     "VoiceQtzKeys"};
    const std::set<std::string> time = {"ms", "s"};
    const std::set<std::string> semitones = {"st"};
    const std::map<std::string, std::set<std::string>> physicalUnits = {
        {"VoicePorta", time},     {"ReverbDecay", time},   {"Lfo1Dly", time},        {"Lfo2Dly", time},
        {"OscDetune", {"ct"}},    {"VoiceTrsp", semitones}, {"VoicePB", semitones}, {"VoicePBD", semitones},
    };
    const std::map<std::string, std::string> groups = {{"OscFX1Pane", "Effect Slot 1"},
                                                       {"OscFX2Pane", "Effect Slot 2"},
                                                       {"DelayPane", "Delay"},
                                                       {"ReverbPane", "Reverb"}};
    std::set<std::string> seen;
    std::ostringstream wrong, hovered;
    int checked = 0, pans = 0, switches = 0;
    std::map<std::string, int> grouped;
    for (const char* page : {"OSC", "MOD", "VOICE", "FX"}) {
        ASSERT_TRUE(tabs->selectLayerByName(page));
        harness.tick(12);
        std::vector<QV_ViewControl*> controls;
        visitControls(controlNamed(harness, "PagePane"), [&](QV_ViewControl& control) {
            // A control without a parameter (a curve editor's zoom) sets no value the header could show.
            if (!control.isVisible(true) || !isPlayingControl(control) || control.getNumPorts() == 0 ||
                !control.getPort(0)->parameter)
                return;
            if (!captionOf(harness, control).empty()) controls.push_back(&control);
        });
        for (QV_ViewControl* control : controls) {
            QV_InfoDisplayRecord* info = harness.host()->getInfoDisplayRecord(0);
            ASSERT_NE(info, nullptr);
            // A control that shows nothing while hovered leaves the record as it was: empty.
            info->setLabel("");
            info->setValueText("");
            const QV_Rect b = control->getBounds();
            Platform::AppKit::InputEvent move;
            move.kind = Platform::AppKit::EventKind::Motion;
            move.x = std::floor(b.x + b.w / 2);
            move.y = std::floor(b.y + b.h / 2);
            harness.send(move);
            harness.tick(2);
            const std::string name = control->getName();
            if (info->getLabel().empty()) {
                wrong << name << ": shows nothing while hovered\n";
                continue;
            }
            const std::string caption = captionOf(harness, *control);
            const std::string value = info->getValueText();
            const std::string shown = info->getLabel() + " " + value;
            hovered << page << " " << name << ": " << shown << "\n";
            ++checked;
            if (shown.rfind(caption + " ", 0) != 0)
                wrong << name << ": \"" << shown << "\" does not begin with \"" << caption << "\"\n";
            const QV_ParameterInfo* parameter = control->getPort(0)->parameter;
            const bool pan = std::string(parameter->shortName) == "Pan" && parameter->minValue < 0;
            if (value.empty()) {
                wrong << name << ": \"" << shown << "\" shows no value\n";
            } else if (pan) {
                ++pans;
                if (!namesASide(value)) wrong << name << ": \"" << shown << "\" names no side\n";
            } else if (std::string(control->getTypeName()) == "Button On-Off") {
                ++switches;
                if (isABareNumber(value)) wrong << name << ": \"" << shown << "\" is a switch shown as a number\n";
                // A click shows the state it switches to, and a second one switches back.
                for (int click = 0; click < 2; ++click) {
                    std::ostringstream press;
                    press << "press " << move.x << " " << move.y << "\nrelease " << move.x << " " << move.y << "\ntick 2\n";
                    ASSERT_EQ(harness.run(press.str()), "");
                    const std::string clicked = info->getValueText();
                    if (clicked.empty() || isABareNumber(clicked))
                        wrong << name << ": clicked, \"" << info->getLabel() << " " << clicked << "\" is no state\n";
                }
            } else if (!numbersOfTheirOwn.count(name) && (parameter->style == QV_ParamStyle::k_float || isABareNumber(value)) &&
                       !endsInAUnit(value)) {
                wrong << name << ": \"" << shown << "\" has no unit\n";
            }
            if (const auto physical = physicalUnits.find(name); physical != physicalUnits.end()) {
                seen.insert(physical->first);
                if (!physical->second.count(unitOf(value)))
                    wrong << name << ": \"" << shown << "\" is not in its physical unit\n";
            }
            for (const auto& [pane, group] : groups)
                if (isInside(*control, controlNamed(harness, pane.c_str()))) {
                    ++grouped[pane];
                    if (const std::string module = headerModuleLine(harness); module != group)
                        wrong << name << ": the header names \"" << module << "\", not \"" << group << "\"\n";
                }
        }
    }
    EXPECT_EQ(seen.size(), physicalUnits.size()) << "a control with a physical unit was not hovered";
    EXPECT_GT(checked, 90);
    // Each kind was met: a rule that meets nothing passes by finding nothing.
    EXPECT_EQ(pans, 3);
    EXPECT_GE(switches, 8);
    EXPECT_GE(grouped["OscFX1Pane"], 18);
    EXPECT_GE(grouped["OscFX2Pane"], 18);
    EXPECT_GE(grouped["DelayPane"], 9);
    EXPECT_GE(grouped["ReverbPane"], 7);
    EXPECT_EQ(wrong.str(), "");
    std::printf("%s", hovered.str().c_str());
}

}  // namespace

// Where a text on screen would be an internal name, the user reads a word: the overlay buttons' layer memories
// give no hint, the header names a module in words, and the curve editors' palettes show their tools in words.
TEST(ProductEditorCaptions, InternalNamesGiveWayToTheUsersWords) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    harness.tick(120);
    for (const char* button : {"BrowseButton", "MidiLearnButton", "PreferencesButton"}) {
        QV_ViewControl* control = controlNamed(harness, button);
        ASSERT_NE(control, nullptr);
        Platform::AppKit::InputEvent move;
        move.kind = Platform::AppKit::EventKind::Motion;
        move.x = std::floor(control->getBounds().x + control->getBounds().w / 2);
        move.y = std::floor(control->getBounds().y + control->getBounds().h / 2);
        harness.send(move);
        harness.tick(2);
        for (const std::string& text : infoDisplayTexts(harness))
            EXPECT_EQ(text.find("LayerMem"), std::string::npos) << button << " shows \"" << text << "\"";
    }

    // The header names a hovered value's module in words, not by the engine's name of it.
    const struct {
        const char* control;
        const char* module;
        const char* engineName;
    } modules[] = {{"OscPitch", "Oscillator", "Oscillator 1"},
                   {"EnvAttack", "Envelope", "Envelope 1"},
                   {"OscFX1Value", "Effect Slot 1", "Osc1 FX 1"},
                   {"OscFX2Value", "Effect Slot 2", "Osc1 FX 2"}};
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    for (const auto& m : modules) {
        ASSERT_TRUE(tabs && tabs->selectLayerByName(m.control[0] == 'O' ? "OSC" : "MOD"));
        harness.tick(12);
        QV_ViewControl* control = controlNamed(harness, m.control);
        ASSERT_NE(control, nullptr);
        Platform::AppKit::InputEvent move;
        move.kind = Platform::AppKit::EventKind::Motion;
        move.x = std::floor(control->getBounds().x + control->getBounds().w / 2);
        move.y = std::floor(control->getBounds().y + control->getBounds().h / 2);
        harness.send(move);
        harness.tick(2);
        const std::set<std::string> header = infoDisplayTexts(harness);
        EXPECT_TRUE(header.count(m.module)) << m.control;
        EXPECT_FALSE(header.count(m.engineName)) << m.control;
    }
    EXPECT_EQ(harness.log().find("is not in string table"), std::string::npos) << harness.log();
    ASSERT_TRUE(tabs->selectLayerByName("OSC"));
    harness.tick(12);

    QV_ViewControl* root = rootOf(harness);
    const QV_Rect whole = root->getBounds();
    InfoTexts page(int(whole.w), int(whole.h), whole);
    page.setUpdateRect(whole);
    page.setClipRect(whole);
    root->paintInRect(&page, whole, true, true, true);
    for (const char* word : {"Previous Curve", "Next Curve", "Snap to Grid", "Harmonic Grid"})
        EXPECT_TRUE(page.texts.count(word)) << word;
    for (const char* name : {"PreviousCurve", "NextCurve", "GridSnapXY", "HarmonicGrid", "GridConstraints"})
        EXPECT_FALSE(page.texts.count(name)) << name;
}
