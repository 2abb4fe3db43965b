#include "sdk/android/DialogQueue.h"

#include "engine/core/CoreContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <deque>
#include <stdexcept>
#include <utility>

namespace sdk::android {
namespace {

struct QueueState {
    std::deque<DialogSpec> queue;
    engine::Ref<engine::GameObject> overlay;
    engine::Ref<engine::GameObject> shown;
    // The front dialog's turn among the app's overlays.
    engine::OverlayArbiter::Ticket ticket = 0;
    bool isWaiting = false;
    bool isShowing = false;
    std::vector<std::string> history;
};

QueueState& State()
{
    static QueueState state;
    return state;
}

// The dialogs' canvas, made once per scene and kept across scene changes,
// as the platform's dialogs outlive the app's screens.
engine::GameObject& Overlay()
{
    QueueState& state = State();
    if (engine::GameObject* overlay = state.overlay.Get()) {
        return *overlay;
    }
    engine::GameObject& overlay = engine::GameObject::Create("PlatformDialogs");
    overlay.AddComponent<engine::RectTransform>();
    overlay.AddComponent<engine::CanvasScaler>();
    overlay.AddComponent<engine::Canvas>().SetSortingOrder(DialogQueue::kSortingOrder);
    if (engine::Scene* scene = overlay.GetScene()) {
        scene->KeepAcrossScenes(overlay);
    }
    state.overlay = &overlay;
    return overlay;
}

engine::OverlayArbiter& Overlays()
{
    return engine::CoreContext::ActiveOverlays();
}

void Present(engine::OverlayArbiter::Ticket ticket);

// The front dialog asks for its turn; it shows once no other overlay (an
// ad, a form) covers the app.
void ShowFront()
{
    QueueState& state = State();
    if (state.isShowing || state.isWaiting || state.queue.empty()) {
        return;
    }
    // Made now, so that a runtime that goes while the dialog waits takes it
    // along (DropStale).
    Overlay();
    state.isWaiting = true;
    // With nothing on screen, Present runs inside Request and keeps the
    // ticket itself.
    const engine::OverlayArbiter::Ticket ticket = Overlays().Request("dialog", Present);
    if (state.isWaiting) {
        state.ticket = ticket;
    }
}

void Present(engine::OverlayArbiter::Ticket ticket)
{
    QueueState& state = State();
    state.isWaiting = false;
    state.ticket = ticket;
    if (state.queue.empty()) {
        state.ticket = 0;
        Overlays().Release(ticket);
        return;
    }
    const DialogSpec& spec = state.queue.front();
    engine::GameObject* original = engine::Resources::Load<engine::GameObject>(spec.templatePath);
    if (original == nullptr) {
        // Checked when it was queued; the resources went away since.
        engine::Log::ErrorFormat("dialog template '{}' is missing; the dialog is dropped", spec.templatePath);
        state.queue.pop_front();
        state.ticket = 0;
        Overlays().Release(ticket);
        ShowFront();
        return;
    }
    engine::GameObject& dialog = engine::Instantiate(*original, &Overlay());
    for (const auto& [path, text] : spec.texts) {
        engine::GameObject* child = dialog.Find(path);
        engine::TextLabel* label = child != nullptr ? child->GetComponentInChildren<engine::TextLabel>() : nullptr;
        if (label != nullptr) {
            label->SetText(text);
        } else {
            engine::Log::ErrorFormat("dialog template '{}' has no label at '{}'", spec.templatePath, path);
        }
    }
    for (const auto& [path, action] : spec.buttons) {
        engine::GameObject* child = dialog.Find(path);
        engine::Button* button = child != nullptr ? child->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) {
            engine::Log::ErrorFormat("dialog template '{}' has no button at '{}'", spec.templatePath, path);
            continue;
        }
        button->OnClick.Subscribe([path = path] { DialogQueue::Press(path); });
    }
    for (const auto& path : spec.hidden) {
        if (engine::GameObject* child = dialog.Find(path)) {
            child->SetActive(false);
        }
    }
    state.shown = &dialog;
    state.isShowing = true;
    state.history.push_back(spec.message);
}

// After the runtime that showed them is gone, queued dialogs are stale.
void DropStale()
{
    QueueState& state = State();
    if ((state.isShowing && !state.shown) || (state.isWaiting && !state.overlay)) {
        state.queue.clear();
        state.isShowing = false;
        state.isWaiting = false;
        state.ticket = 0;
    }
}

// Takes the showing dialog down and runs what its closing asks for.
bool Close(std::string_view buttonPath)
{
    DropStale();
    QueueState& state = State();
    if (!state.isShowing) {
        return false;
    }
    DialogSpec& front = state.queue.front();
    std::function<void()> action;
    if (!buttonPath.empty()) {
        bool isFound = false;
        for (auto& [path, buttonAction] : front.buttons) {
            if (path == buttonPath) {
                action = std::move(buttonAction);
                isFound = true;
            }
        }
        if (!isFound) {
            return false;
        }
    }
    DialogSpec spec = std::move(front);
    state.queue.pop_front();
    if (engine::GameObject* shown = state.shown.Get()) {
        engine::Destroy(*shown);
    }
    state.shown = {};
    state.isShowing = false;
    // The actions may queue another dialog; the next one shows after them,
    // or after an overlay that was waiting for this one.
    Overlays().Release(std::exchange(state.ticket, 0));
    if (action) {
        action();
    }
    if (spec.onClosed) {
        spec.onClosed();
    }
    ShowFront();
    return true;
}

}  // namespace

void DialogQueue::Push(DialogSpec spec)
{
    DropStale();
    if (engine::Resources::Load<engine::GameObject>(spec.templatePath) == nullptr) {
        throw std::runtime_error("cannot show a dialog: its template '" + spec.templatePath + "' is missing");
    }
    State().queue.push_back(std::move(spec));
    ShowFront();
}

std::size_t DialogQueue::Count()
{
    DropStale();
    return State().queue.size();
}

const DialogSpec* DialogQueue::Current()
{
    DropStale();
    QueueState& state = State();
    return state.isShowing ? &state.queue.front() : nullptr;
}

bool DialogQueue::Press(std::string_view buttonPath)
{
    return !buttonPath.empty() && Close(buttonPath);
}

bool DialogQueue::Dismiss()
{
    return Close({});
}

const std::vector<std::string>& DialogQueue::History()
{
    return State().history;
}

void DialogQueue::Reset()
{
    QueueState& state = State();
    if (engine::GameObject* overlay = state.overlay.Get()) {
        engine::Destroy(*overlay);
        if (state.ticket != 0) {
            Overlays().Release(state.ticket);
        }
    }
    state = QueueState{};
}

void DialogQueue::InstallBackKeyStep(engine::Runtime& runtime)
{
    runtime.AddSystem(engine::FramePhase::AfterInput, [&runtime] {
        if (Current() != nullptr && runtime.GetInput().ConsumeKeyDown(engine::KeyCode::Back)) {
            Dismiss();
        }
    });
}

}  // namespace sdk::android
