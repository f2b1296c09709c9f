#pragma once
// "AAX-lite" GUI side of one plug-in instance: the host's view container (where the plug-in embeds its view,
// how it asks for a size, which modifier keys are down, and the host's own handling of a click on a
// parameter) and the GUI base the plug-in derives from. The host calls Initialize once with the instance's
// effect parameters, then SetViewContainer with a container when it opens the window and with none when it
// closes it; either may repeat.

#include <cstdint>

#include "Platform/aax/AAX_Types.h"

class AAX_CEffectParameters;

struct AAX_Point {
    float vert = 0.0f;
    float horz = 0.0f;
};

// Modifier keys as the host reports them; the same bits as the editor's own.
enum AAX_EModifiers : uint32_t {
    AAX_eModifiers_Shift = 1,
    AAX_eModifiers_Control = 2,
    AAX_eModifiers_Option = 4,
    AAX_eModifiers_Command = 8,
};

class AAX_IViewContainer {
public:
    virtual ~AAX_IViewContainer() = default;
    // The native parent the plug-in embeds into: an X11 window id on Linux, 0 for an offscreen host.
    virtual uintptr_t GetNativeParent() const = 0;
    virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) const = 0;
    // The host's own reaction to a click on a published parameter (automation menus and the like).
    virtual AAX_Result HandleParameterMouseDown(const char* id, uint32_t modifiers) = 0;
};

class AAX_CEffectGUI {
public:
    AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;
    virtual ~AAX_CEffectGUI() = default;

    AAX_Result Initialize(AAX_CEffectParameters* effect);
    AAX_Result SetViewContainer(AAX_IViewContainer* container);

    virtual AAX_Result GetViewSize(AAX_Point* size) const { return (void)size, AAX_SUCCESS; }
    virtual AAX_Result ParameterUpdated(const char* id) { return (void)id, AAX_SUCCESS; }
    virtual AAX_Result TimerWakeup() { return AAX_SUCCESS; }

    AAX_CEffectParameters* GetEffectParameters() const { return effect_; }
    AAX_IViewContainer* GetViewContainer() const { return container_; }

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}

private:
    AAX_CEffectParameters* effect_ = nullptr;
    AAX_IViewContainer* container_ = nullptr;
};
