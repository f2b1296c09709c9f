#pragma once
// The process-wide registry of the editor: the chain of registered control types, by which controls are
// created from their script names, and the value-to-text converters the edit menus offer by name. Every editor
// of the process shares it. Main thread only; not locked.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_ControlTypeInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

class QV_View_ControlsRegistrar {
public:
    using Converter = QV_ValueToString::Converter;

    // One use of the registrar, created with empty lists when there is none. Every call must be paired with
    // releaseInstance, so that an editor closing while others stay open cannot delete it under them.
    static QV_View_ControlsRegistrar* getInstance();
    // Ends one use; the last one deletes the registrar with its chain and converters.
    static void releaseInstance();

    virtual ~QV_View_ControlsRegistrar();
    QV_View_ControlsRegistrar(const QV_View_ControlsRegistrar&) = delete;
    QV_View_ControlsRegistrar& operator=(const QV_View_ControlsRegistrar&) = delete;

    // The first chained type of exactly that name (case matters); null, with a warning, when there is none.
    QV_ControlTypeInfo* findControlTypeInfo(const char* name) const;
    // Chains a tracked copy of the record, listed in the edit menu's group `menuGroup`, and answers it. A name
    // that is chained already is refused with a warning (a second editor of the process registers again).
    QV_ControlTypeInfo* chainControlType(const QV_ControlTypeInfo& record, int32_t menuGroup);
    QV_ControlTypeInfo* firstControlType() const { return types_; }

    // The first registered converter of that name; null when none.
    Converter* findValueToString(const std::string& name) const;
    // Takes the converter and answers null, or, when a converter of its name is registered already, leaves the
    // list as it is (with a warning) and hands the converter back to the caller.
    std::unique_ptr<Converter> registerValueToString(std::unique_ptr<Converter> converter);
    // A copy of the list in registration order; the registrar keeps ownership.
    std::vector<Converter*> getValueToStringObjects() const;

private:
    QV_View_ControlsRegistrar() = default;

    QV_ControlTypeInfo* types_ = nullptr;
    std::vector<std::unique_ptr<Converter>> converters_;
};
