/*
 * Connects the UI to the engine in two separate steps. InstallUiSystems adds callbacks to a
 * runtime, which run at their frame phases; they capture nothing and reach the focused field, the
 * canvases and the dirty layouts through static functions. RegisterUiTypes fills the type registry
 * with components and assets under string names, brings in the physics, audio and effect types,
 * and ends by hooking up the file loaders.
 */
#include "engine/ui/UiSystems.h"

#include "engine/audio/Audio.h"
#include "engine/core/CoreContext.h"
#include "engine/data/TypeRegistry.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Font.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollIndicator.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiAssetLoaders.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

void InstallUiSystems(Runtime& runtime)
{
    // Escape in a text field leaves the field; the next one is the back key.
    runtime.AddSystem(FramePhase::AfterInput, [] {
        // The order of the tests matters: the key is consumed only when a field has focus.
        // Otherwise it stays unconsumed for whoever handles back.
        if (InputField* field = InputField::Focused();
            field != nullptr && CoreContext::ActiveInput().ConsumeKeyDown(KeyCode::Back)) {
            field->Blur();
        }
    });
    runtime.AddSystem(FramePhase::AfterUpdate, [] { Selectable::FollowAncestry(); });
    // Both steps share one callback so that their order is fixed. Rebuilding first would lay out
    // children against the canvas size from before this frame's update.
    runtime.AddSystem(FramePhase::EndOfFrame, [] {
        Canvas::UpdateRootCanvases();
        LayoutRebuilder::RebuildDirty();
    });
    InstallPhysicsSystems(runtime);
}

// The registry gets each name as a string, apart from the C++ class name, so renaming a class does
// not by itself change the name it is registered under. A new UI component needs its own line here
// to be registered with the others.
void RegisterUiTypes()
{
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<CanvasScaler>("CanvasScaler");
    TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
    TypeRegistry::RegisterComponent<RectMask>("RectMask");
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterEffectTypes();
    TypeRegistry::RegisterComponent<LayoutElement>("LayoutElement");
    TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    TypeRegistry::RegisterComponent<EventSystem>("EventSystem");
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<FocusScope>("FocusScope");
    TypeRegistry::RegisterComponent<ScrollRect>("ScrollRect");
    TypeRegistry::RegisterComponent<ScrollIndicator>("ScrollIndicator");
    TypeRegistry::RegisterComponent<Image>("Image");
    TypeRegistry::RegisterComponent<TextLabel>("TextLabel");
    TypeRegistry::RegisterComponent<InputField>("InputField");
    TypeRegistry::RegisterAsset<Texture2D>("Texture2D");
    TypeRegistry::RegisterAsset<Sprite>("Sprite");
    TypeRegistry::RegisterAsset<Font>("Font");
    // Registered together with the types, so a host that calls this function needs no separate
    // call to load PNG files.
    RegisterUiAssetLoaders();
}

}  // namespace engine
