/*
 * Ties the GUI to its effect and swaps host containers, tearing down the old view while container_
 * still points to it.
 */
#include "Platform/aax/AAX_EffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effect) {
    if (!effect) return AAX_ERROR_NULL_OBJECT;
    effect_ = effect;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
    if (container_) DeleteViewContainer();
    container_ = container;
    if (container_) CreateViewContainer();
    return AAX_SUCCESS;
}
