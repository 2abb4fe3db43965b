// The page on which the chosen mod is copied into the save folder and then
// opened in the host game. It takes the mod from the selected-mod page on
// the stack and starts the copy as soon as it is created, showing the
// progress in percent; then it either enables its open button and shows the
// completion text, or shows its error panel with the retry button and a
// native message box that explains the failure. After a successful open the
// store's rating flow starts when the user comes back to the app. Each
// successful load is recorded in the installed index.
//
// A record that names a file address has its file downloaded (checked,
// resumable) through the same loader; the others are copied from the
// package.
//
// Closing the page while a load runs cancels that load: nothing of its end
// handling runs on the page once it is gone, and no partial file remains.
#pragma once

#include "app/delivery/IFileLoader.h"
#include "app/delivery/LoadStatus.h"
#include "app/delivery/NativeMessageBoxLocalizedMessages.h"
#include "app/delivery/OpenAddonResult.h"
#include "app/delivery/RemoteFile.h"
#include "app/pages/BasePage.h"
#include "engine/async/Task.h"
#include "engine/core/CancellationToken.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app {

class ModData;

class LoadModPage : public BasePage {
public:
    // Makes the loader of one load for a file key; FileLoader unless tests
    // put another in.
    using LoaderFactory = std::function<std::unique_ptr<IFileLoader>(const std::string& fileKey)>;
    static void SetLoaderFactory(LoaderFactory factory);
    // The loader the page would use for a file key (and its address on the
    // web, when the record names one).
    static std::unique_ptr<IFileLoader> MakeLoader(const std::string& fileKey,
                                                   const std::optional<RemoteFile>& remote = std::nullopt);

    // One load of the page's mod; sets PathToAddon on success.
    engine::Task<LoadStatus> LoadAddon(engine::CancellationToken token);

    const NativeMessageBoxLocalizedMessages& MessageBoxLocalizedMessages() const
    {
        return _messageBoxLocalizedMessages;
    }
    const std::string& ModPath() const { return _modPath; }
    // Where the last load stored the file; none while a load runs and after
    // one that did not succeed.
    const std::optional<std::string>& PathToAddon() const { return _pathToAddon; }
    bool IsLoading() const { return _cancellationToken != nullptr; }
    // The percent shown last; -1 before the first load.
    int LastProgress() const { return _lastProgress; }

    void Fields(engine::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<> LoadAddon();
    void OnLoadingStart();
    void OnLoadingProgressUpdate(float value);
    void OnLoadingEnd(LoadStatus addonLoadResult);
    engine::Task<> OpenAddon();
    static void ShowRateBoxOnBackToApp(bool focus, const std::shared_ptr<engine::SubscriptionId>& subscription);
    engine::Task<> ShowNativeMessageBoxIfError(LoadStatus result);
    // Looks the text up for the current language and shows it in a box; a
    // text that is not set shows nothing and is logged with its name.
    static engine::Task<> ShowMessage(engine::LocalizedString text, std::string name);

    engine::Ref<engine::Button> _openModButton;
    engine::Ref<engine::Button> _redonloadButton;
    engine::Ref<engine::GameObject> _errorPanel;
    engine::Ref<engine::GameObject> _progressPanel;
    engine::Ref<engine::TextLabel> _completeText;
    engine::Ref<engine::TextLabel> _loadText;
    engine::Ref<engine::TextLabel> _progresText;
    // The bar beside the read-out: a filled image that always shows the
    // read-out's percent, so that the two never disagree.
    engine::Ref<engine::Image> _progressBar;
    std::string _modPath;
    std::shared_ptr<ModData> _modData;
    // Where the record's file comes from when it is on the web.
    std::optional<RemoteFile> _remoteFile;
    std::optional<std::string> _pathToAddon;
    // The source of the running load, shared with the load itself so that
    // the load can tell it was cancelled after the page is gone.
    std::shared_ptr<engine::CancellationTokenSource> _cancellationToken;
    int _lastProgress = -1;
    NativeMessageBoxLocalizedMessages _messageBoxLocalizedMessages;
    engine::ScopedSubscription _openClick;
    engine::ScopedSubscription _retryClick;
};

}  // namespace app
