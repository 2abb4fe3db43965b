#include "app/delivery/LoadModPage.h"

#include "app/catalogue/InstalledRecords.h"
#include "app/catalogue/ModData.h"
#include "app/catalogue/SelectedModPage.h"
#include "app/delivery/AddonOpener.h"
#include "app/delivery/FileLoader.h"
#include "app/delivery/FolderToSave.h"
#include "app/delivery/NativeMessageBoxWrapper.h"
#include "app/pages/AdRequests.h"
#include "app/pages/StackPages.h"
#include "app/rating/EventExecutorOnApplicationFocus.h"
#include "app/rating/InAppReview.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace app {
namespace {

LoadModPage::LoaderFactory& Factory()
{
    static LoadModPage::LoaderFactory factory;
    return factory;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool isActive)
{
    if (engine::GameObject* target = object.Get()) {
        target->SetActive(isActive);
    }
}

void SetActive(const engine::Ref<engine::TextLabel>& label, bool isActive)
{
    if (engine::TextLabel* target = label.Get()) {
        target->GetGameObject().SetActive(isActive);
    }
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool isInteractable)
{
    if (engine::Button* target = button.Get()) {
        target->SetInteractable(isInteractable);
    }
}

}  // namespace

void LoadModPage::SetLoaderFactory(LoaderFactory factory)
{
    Factory() = std::move(factory);
}

// A bare loader, for web downloads too: the page ends every load with its
// status (the error panel, the box and the retry button follow from it),
// while the restart decorator would go on retrying a failed download until
// the page closed, and would wait a second before the first attempt.
std::unique_ptr<IFileLoader> LoadModPage::MakeLoader(const std::string& fileKey,
                                                     const std::optional<RemoteFile>& remote)
{
    if (const auto& factory = Factory()) {
        return factory(fileKey);
    }
    if (remote) {
        return std::make_unique<FileLoader>(fileKey, *remote);
    }
    return std::make_unique<FileLoader>(fileKey);
}

void LoadModPage::Awake()
{
    BasePage::Awake();
    // The handlers reach the page through a weak handle: a click that is
    // delivered while the page goes away does nothing.
    const engine::Ref<LoadModPage> self(this);
    if (engine::Button* open = _openModButton.Get()) {
        _openClick = engine::ScopedSubscription(open->OnClick, [self] {
            if (LoadModPage* page = self.Get()) {
                page->OpenAddon().Forget();
            }
        });
    }
    if (engine::Button* retry = _redonloadButton.Get()) {
        _retryClick = engine::ScopedSubscription(retry->OnClick, [self] {
            if (LoadModPage* page = self.Get()) {
                page->LoadAddon().Forget();
            }
        });
    }

    const StackPages* stack = _stackPages.Get();
    const SelectedModPage* selected =
        stack != nullptr ? stack->GetPage<SelectedModPage>(PageType::SelectedMod) : nullptr;
    if (selected == nullptr || selected->GetModData() == nullptr) {
        engine::Log::Error("LoadModPage: no selected mod on the page stack");
    } else {
        _modData = selected->GetModData();
        const ModData& modData = *_modData;
        _modPath = modData.ModPath();
        _remoteFile = RemoteFile::Of(modData);
        if (modData.IsShowRewardAdAfterOpenMod()) {
            // The load neither waits for the ad nor depends on it.
            AdRequests::RewardedBeforeMod();
        }
    }
    LoadAddon().Forget();
}

void LoadModPage::OnDestroy()
{
    // Closing the page ends its load: the load stops, removes what it had
    // written, and its end handling does not run. The source is held here
    // while it cancels, because the load may end at once and let go of its
    // own share.
    if (const auto source = std::move(_cancellationToken)) {
        source->Cancel();
    }
}

engine::Task<> LoadModPage::LoadAddon()
{
    // The load's own source, kept alive by this frame: after a cancellation
    // the page may be gone, and only locals may be touched then.
    auto source = std::make_shared<engine::CancellationTokenSource>();
    _cancellationToken = source;
    const engine::CancellationToken token = source->Token();
    const engine::Ref<LoadModPage> self(this);
    OnLoadingStart();
    LoadStatus status = LoadStatus::Cancel;
    bool isCanceled = false;
    try {
        status = co_await LoadAddon(token);
    } catch (const engine::OperationCanceled&) {
        isCanceled = true;
    }
    LoadModPage* page = self.Get();
    if (page != nullptr && page->_cancellationToken == source) {
        page->_cancellationToken.reset();
    }
    if (page == nullptr || isCanceled || token.IsCancellationRequested()) {
        co_return;
    }
    page->OnLoadingEnd(status);
}

engine::Task<LoadStatus> LoadModPage::LoadAddon(engine::CancellationToken token)
{
    _pathToAddon.reset();
    // The loader lives in this frame, so it outlives the page if the page
    // goes while the load runs.
    const std::unique_ptr<IFileLoader> loader = MakeLoader(_modPath, _remoteFile);
    const engine::Ref<LoadModPage> self(this);
    const engine::ScopedSubscription progress(loader->OnProgressUpdate(), [self, token](float value) {
        LoadModPage* page = self.Get();
        if (page != nullptr && !token.IsCancellationRequested()) {
            page->OnLoadingProgressUpdate(value);
        }
    });
    const LoadStatus status = co_await loader->Load(token);
    if (status == LoadStatus::Success) {
        if (LoadModPage* page = self.Get()) {
            page->_pathToAddon = loader->PathToFile();
            // Only a file stored under its key in the save folder is
            // recorded: that is where the index looks for it again.
            const std::filesystem::path stored = std::filesystem::path(FolderToSave::FolderPath()) / page->_modPath;
            if (page->_modData != nullptr && stored == std::filesystem::path(*page->_pathToAddon)) {
                // A download checks the file against the SHA-256 its record
                // names, so a stored file has that hash.
                std::optional<std::string> sha256;
                if (page->_remoteFile && !page->_remoteFile->FileSha256.empty()) {
                    sha256 = page->_remoteFile->FileSha256;
                }
                InstalledRecords::Record(*page->_modData, page->_modPath, sha256);
            }
        }
    }
    co_return status;
}

void LoadModPage::OnLoadingStart()
{
    SetInteractable(_openModButton, false);
    SetActive(_progressPanel, true);
    SetActive(_errorPanel, false);
    SetActive(_completeText, false);
    // Every load starts its read-out afresh, also after one that ended at
    // 100 %.
    _lastProgress = -1;
    OnLoadingProgressUpdate(0.0f);
}

void LoadModPage::OnLoadingProgressUpdate(float value)
{
    if (!std::isfinite(value)) {
        return;
    }
    const int percent = static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 100.0f);
    if (percent == _lastProgress) {
        return;
    }
    if (engine::TextLabel* text = _progresText.Get()) {
        text->SetText(fmt::format("{} %", percent));
    }
    if (engine::Image* bar = _progressBar.Get()) {
        bar->SetFillAmount(static_cast<float>(percent) / 100.0f);
    }
    _lastProgress = percent;
}

void LoadModPage::OnLoadingEnd(LoadStatus addonLoadResult)
{
    if (addonLoadResult == LoadStatus::Success) {
        SetInteractable(_openModButton, true);
        SetActive(_progressPanel, true);
        SetActive(_completeText, true);
    } else {
        SetInteractable(_openModButton, false);
        SetActive(_progressPanel, false);
        SetActive(_errorPanel, true);
    }
    OnLoadingProgressUpdate(1.0f);
    ShowNativeMessageBoxIfError(addonLoadResult).Forget();
}

engine::Task<> LoadModPage::ShowNativeMessageBoxIfError(LoadStatus result)
{
    const NativeMessageBoxLocalizedMessages& messages = _messageBoxLocalizedMessages;
    switch (result) {
    case LoadStatus::Success:
    case LoadStatus::Cancel:
        co_return;
    case LoadStatus::DiskIsFull:
        co_await ShowMessage(messages.DiskIsFull(), "DiskIsFull");
        co_return;
    case LoadStatus::NoAccess:
        co_await ShowMessage(messages.NoAccess(), "NoAccess");
        co_return;
    case LoadStatus::InternalError:
        co_await ShowMessage(messages.InternalError(), "InternalError");
        co_return;
    case LoadStatus::ConnectionError:
        co_await ShowMessage(messages.ConnectionError(), "ConnectionError");
        co_return;
    case LoadStatus::UnknownError:
        co_await ShowMessage(messages.UnknownError(), "UnknownError");
        co_return;
    case LoadStatus::FileDamaged:
        co_await ShowMessage(messages.FileDamaged(), "FileDamaged");
        co_return;
    default:
        throw std::out_of_range(fmt::format("result: no message box for the load status {}", static_cast<int>(result)));
    }
}

engine::Task<> LoadModPage::OpenAddon()
{
    const OpenAddonResult result = AddonOpener::OpenAddon(_pathToAddon.value_or(std::string()));
    const NativeMessageBoxLocalizedMessages& messages = _messageBoxLocalizedMessages;
    switch (result) {
    case OpenAddonResult::Success: {
        // The handler belongs to no page: it runs once, on the next return
        // to the app, also when the page has been closed by then.
        auto subscription = std::make_shared<engine::SubscriptionId>();
        *subscription = EventExecutorOnApplicationFocus::OnApplicationFocusEvent().Subscribe(
            [subscription](bool focus) { ShowRateBoxOnBackToApp(focus, subscription); });
        co_return;
    }
    case OpenAddonResult::Deleted:
        co_await ShowMessage(messages.FileMissing(), "FileMissing");
        co_return;
    case OpenAddonResult::NotInstalled:
        // With settings it could not read, the app looked for the game where
        // it usually is: the settings are what the user can put right.
        if (engine::Settings::IsFileDamaged()) {
            co_await ShowMessage(messages.SettingsDamaged(), "SettingsDamaged");
        } else {
            co_await ShowMessage(messages.MineNotInstalled(), "MineNotInstalled");
        }
        co_return;
    case OpenAddonResult::NotSuported:
        co_await ShowMessage(messages.NotSuported(), "NotSuported");
        co_return;
    case OpenAddonResult::Unknown:
        co_await ShowMessage(messages.UnknownError(), "UnknownError");
        co_return;
    }
    throw std::out_of_range(fmt::format("openAddonResult: no action for {}", static_cast<int>(result)));
}

void LoadModPage::ShowRateBoxOnBackToApp(bool focus, const std::shared_ptr<engine::SubscriptionId>& subscription)
{
    if (!focus) {
        return;
    }
    EventExecutorOnApplicationFocus::OnApplicationFocusEvent().Unsubscribe(*subscription);
    engine::Log::Info("RateInApp");
    InAppReview::RateInApp();
}

engine::Task<> LoadModPage::ShowMessage(engine::LocalizedString text, std::string name)
{
    if (text.IsEmpty()) {
        engine::Log::ErrorFormat("LoadModPage: the message box text {} is not set", name);
        co_return;
    }
    const std::string message = co_await text.GetLocalizedStringAsync();
    NativeMessageBoxWrapper::Show(message);
}

void LoadModPage::Fields(engine::FieldVisitor& visitor)
{
    BasePage::Fields(visitor);
    visitor.Field("_openModButton", _openModButton);
    visitor.Field("_redonloadButton", _redonloadButton);
    visitor.Field("_errorPanel", _errorPanel);
    visitor.Field("_progressPanel", _progressPanel);
    visitor.Field("_completeText", _completeText);
    visitor.Field("_loadText", _loadText);
    visitor.Field("_progresText", _progresText);
    visitor.Field("_progressBar", _progressBar);
    visitor.Field("MessageBoxLocalizedMessages", _messageBoxLocalizedMessages);
}

}  // namespace app
