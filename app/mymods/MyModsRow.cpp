/*
 * Shows one installed entry and carries out its open, update and remove buttons. Setup stores the
 * entry, its catalogue record (null when there is none) and the page stack, and the button actions
 * read them later. Opening uses the stored file, updating passes the record to other pages, and
 * removing asks first and then changes the installed index, not the row.
 */
#include "app/mymods/MyModsRow.h"

#include "app/catalogue/ModsContainer.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/delivery/AddonOpener.h"
#include "app/delivery/NativeMessageBoxWrapper.h"
#include "app/pages/StackPages.h"
#include "engine/core/Enum.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/LocalizedString.h"
#include "sdk/android/DialogQueue.h"

#include <fmt/format.h>

namespace app {
namespace {

std::string UiText(const char* entry)
{
    engine::LocalizedString text;
    text.table = "UI";
    text.entry = entry;
    return text.GetLocalizedString();
}

}  // namespace

void MyModsRow::Fields(engine::FieldVisitor& visitor)
{
    Component::Fields(visitor);
    visitor.Field("_name", _name);
    visitor.Field("_icon", _icon);
    visitor.Field("_installMarker", _installMarker);
    visitor.Field("_openButton", _openButton);
    visitor.Field("_updateButton", _updateButton);
    visitor.Field("_removeButton", _removeButton);
}

void MyModsRow::Awake()
{
    const engine::Ref<MyModsRow> self(this);
    // One helper ties each button to a member function. A button missing from the template gives
    // an empty subscription, so the row works without it. The click handler copies self, because
    // it outlives this call.
    auto bind = [&self](const engine::Ref<engine::Button>& button, void (MyModsRow::*action)()) {
        engine::Button* target = button.Get();
        if (target == nullptr) {
            return engine::ScopedSubscription();
        }
        return engine::ScopedSubscription(target->OnClick, [self, action] {
            if (MyModsRow* row = self.Get()) {
                (row->*action)();
            }
        });
    };
    _openClick = bind(_openButton, &MyModsRow::Open);
    _updateClick = bind(_updateButton, &MyModsRow::StartUpdate);
    _removeClick = bind(_removeButton, &MyModsRow::AskRemove);
}

void MyModsRow::Setup(InstalledMod installed, std::shared_ptr<ModData> record, engine::Ref<StackPages> stack)
{
    // The members are set first, since the parameters are empty after the moves and everything
    // below reads the members.
    _installed = std::move(installed);
    _record = std::move(record);
    _stackPages = stack;
    if (engine::TextLabel* name = _name.Get()) {
        // The name comes from the catalogue record; without one the id stands in.
        name->SetText(_record != nullptr ? _record->GetModName() : _installed.id);
    }
    if (engine::Image* icon = _icon.Get()) {
        icon->SetSprite(_record != nullptr ? _record->Icon : nullptr);
        // The picture can be null here, as when the entry has no record, so listeners have to
        // accept a null pointer.
        ModsContainer::OnPictureShown().Invoke(icon->GetSprite().get());
    }
    bool isNewer = false;
    // With a marker, the button follows the state the marker shows, which is valid only after its
    // Setup. Without one, the record is compared with the entry directly.
    if (InstallMarker* marker = _installMarker.Get()) {
        marker->Setup(_record);
        isNewer = marker->State() == InstallState::UpdateAvailable;
    } else if (_record != nullptr) {
        isNewer = InstalledRecords::IsNewer(*_record, _installed);
    }
    if (engine::Button* update = _updateButton.Get()) {
        update->GetGameObject().SetActive(_record != nullptr && isNewer);
    }
}

void MyModsRow::Open()
{
    // The path comes from the installed entry and not from the record, so an add-on that has left
    // the catalogue can still be opened.
    const std::string path = InstalledMods::Current().StoredFile(_installed).string();
    const OpenAddonResult result = AddonOpener::OpenAddon(path);
    if (result != OpenAddonResult::Success) {
        engine::Log::ErrorFormat("My mods: opening {} ended with {}", path, engine::EnumName(result));
        NativeMessageBoxWrapper::Show(UiText("MyMods.OpenFailed"));
    }
}

void MyModsRow::StartUpdate()
{
    StackPages* stack = _stackPages.Get();
    if (stack == nullptr || _record == nullptr) {
        return;
    }
    // The selected-mod page is shown and given the record before the load page goes on top. If
    // that page does not come back, no load page is shown.
    if (SelectedModPage* page = stack->PageShow<SelectedModPage>(PageType::SelectedMod)) {
        page->Setup(_record);
        stack->PageShow(PageType::LoadMod);
    }
}

void MyModsRow::AskRemove()
{
    sdk::android::DialogSpec spec;
    spec.kind = "confirm";
    spec.templatePath = kConfirmTemplate;
    const std::string name = _record != nullptr ? _record->GetModName() : _installed.id;
    // Set before the texts, which read it again: the panel shows the name, a blank line and then
    // this question.
    spec.message = UiText("MyMods.RemoveQuestion");
    spec.texts = {{"Panel/Text", fmt::format("{}\n\n{}", name, spec.message)},
                  {"Panel/Confirm/Label", UiText("MyMods.Remove")},
                  {"Panel/Cancel/Label", UiText("MyMods.Cancel")}};
    // The entry is named by its id, not by this row: the list may have been
    // built again while the box showed.
    spec.buttons = {{kConfirmButton,
                     [id = _installed.id] {
                         std::string error;
                         // The row is not touched after a removal; the list follows through the
                         // index's change event, which makes MyModsPage rebuild. A failure leaves
                         // the handler with a log line and a message box.
                         if (!InstalledMods::Current().Remove(id, error)) {
                             engine::Log::ErrorFormat("My mods: cannot remove '{}': {}", id, error);
                             NativeMessageBoxWrapper::Show(UiText("MyMods.RemoveFailed"));
                         }
                     }},
                    {kCancelButton, [] {}}};
    // An exception from Push must not escape into the button's click event. Nothing is removed in
    // that case, because the removal happens only in the confirm handler.
    try {
        sdk::android::DialogQueue::Push(std::move(spec));
    } catch (const std::exception& error) {
        engine::Log::ErrorFormat("My mods: cannot ask to remove '{}': {}", _installed.id, error.what());
    }
}

}  // namespace app
