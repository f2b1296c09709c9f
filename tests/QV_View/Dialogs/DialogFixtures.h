/*
 * Lets dialog layouts be tested without real controls or fonts. The helper at the end parses JSON
 * text and lays it out, during which the layout takes its text sizes, metrics and editor frame
 * from the delegate. The result is a description whose frames a test can compare with sums done by
 * hand. Views are recorded only when a test goes on to create them from that description with the
 * same delegate.
 */
#pragma once
// A dialog delegate that measures every text 10 points a character and 20 high, with no default padding, so that
// layouts can be checked by hand; it records the views it is asked to make.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Dialogs/QV_DialogDelegate.h"
#include "QV_View/Dialogs/QV_DialogLayout.h"
#include "QV_View/Dialogs/QV_DialogParse.h"

namespace DialogFixtures {

// Labels, buttons, check boxes and text inputs share one size rule, so the kind of a control
// affects a layout only through the layout code itself.
class FakeDelegate : public QV_Dialog::Delegate {
public:
    // One request for a view, in the order received; tags, actions and the other arguments are
    // dropped.
    struct Made {
        std::string kind;
        QV_Rect rect;
        std::string text;
    };

    // Both default alignments are centred, so a control without an alignment of its own sits in
    // the middle of its room.
    explicit FakeDelegate(QV_Rect editor = {0, 0, 1000, 600}) : Delegate(nullptr) {
        editorFrame = editor;
        metrics.defaultHAlign = int32_t(QV_Dialog::Alignment::Center);
        metrics.defaultVAlign = int32_t(QV_Dialog::Alignment::Center);
    }

    void createRoot(const QV_Rect& rect, const std::string& text) override { made.push_back({"Root", rect, text}); }
    QV_Rect measureLabel(const std::string& text) override { return size(text); }
    QV_Rect measureButton(const std::string& text) override { return size(text); }
    QV_Rect measureCheckBox(const std::string& text) override { return size(text); }
    // The text is kept because the layout may measure a field with other text than the view is
    // later given.
    QV_Rect measureTextInput(const std::string& text) override {
        measuredInputs.push_back(text);
        return size(text);
    }
    // Multiline and scrollable texts measure as empty, so they add no size of their own to a
    // layout.
    QV_Rect measureMultilineTextInput(const std::string&) override { return {}; }
    QV_Rect measureScrollableText(const std::string&) override { return {}; }
    void addLabel(const QV_Rect& rect, const std::string& text) override { made.push_back({"Label", rect, text}); }
    void addButton(const QV_Rect& rect, const std::string& text, const std::string&, bool,
                   std::optional<int>) override {
        made.push_back({"Button", rect, text});
    }
    void addCheckBox(const QV_Rect& rect, const std::string&, const std::string&, const std::string& text,
                     std::optional<int>) override {
        made.push_back({"CheckBox", rect, text});
    }
    void addTextInput(const QV_Rect& rect, const std::string& text, const std::string&, int,
                      std::optional<std::string>, bool, std::optional<int>) override {
        made.push_back({"TextInput", rect, text});
    }
    void addMultilineTextInput(const QV_Rect& rect, const std::string& text, const std::string&, int,
                               std::optional<std::string>, bool, std::optional<int>) override {
        made.push_back({"MultilineTextInput", rect, text});
    }
    void addScrollableText(const QV_Rect& rect, const std::string& text) override {
        made.push_back({"ScrollableText", rect, text});
    }
    void show() override {}
    const QV_Dialog::Metrics* getMetrics() override { return &metrics; }

    // Counts bytes, so a character outside ASCII is wider than 10 points; "OK" gives 20 x 20.
    static QV_Rect size(const std::string& text) { return {0, 0, 10.0f * float(text.size()), 20}; }

    // Handed out by pointer, so a test can change a value here before laying out.
    QV_Dialog::Metrics metrics;
    std::vector<Made> made;
    std::vector<std::string> measuredInputs;
};

// Parses and lays out a description given as JSON text.
inline QV_Dialog::DialogDescription laidOut(const std::string& text, FakeDelegate& delegate) {
    // Malformed JSON throws here, which fails the calling test instead of yielding an empty
    // description.
    QV_Dialog::DialogDescription description =
        QV_Dialog::parseDescription(nlohmann::json::parse(text), "Test", {}, nullptr);
    QV_Dialog::layoutDialog(description, delegate);
    return description;
}

}  // namespace DialogFixtures
