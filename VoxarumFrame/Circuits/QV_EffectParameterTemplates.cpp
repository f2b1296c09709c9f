#include "VoxarumFrame/Circuits/QV_EffectParameterTemplates.h"

namespace {

constexpr uint32_t kEffectAmountFlags = QV_ParamFlag::k_modulatable;

QV_ParameterInfo amountTemplate(const char* shortName, const char* longName, float defaultValue) {
    QV_ParameterInfo record;
    QV_ParameterInfo::copyChecked(record, QV_ParameterInfo::fromRow({shortName, longName, QV_ParamStyle::k_float, 0.0f,
                                                                     100.0f, defaultValue, kEffectAmountFlags}));
    return record;
}

}  // namespace

// Built on first use, so a module declared in another file's static initialiser never sees an empty record.
const QV_ParameterInfo& kQV_DryWetParam() {
    static const QV_ParameterInfo record = amountTemplate("DryWet", "Dry/Wet", 50.0f);
    return record;
}

const QV_ParameterInfo& kQV_FeedbackParam() {
    static const QV_ParameterInfo record = amountTemplate("Fdbck", "Feedback", 30.0f);
    return record;
}
