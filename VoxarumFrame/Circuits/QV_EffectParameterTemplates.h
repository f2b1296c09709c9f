#pragma once
// Parameter templates shared by effect modules, and their on/off names.

#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// "DryWet" 0..100, default 50: fine, smoothed, automatable, assignable.
const QV_ParameterInfo& kQV_DryWetParam();
// "Fdbck" 0..100, default 30: fine, smoothed, automatable, assignable.
const QV_ParameterInfo& kQV_FeedbackParam();

inline constexpr QV_NameList<2> kQV_OffOnNames = {{"Off", "On"}};
