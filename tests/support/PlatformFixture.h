// An app fixture with the platform stand-ins in place: the Android side on
// the bridge, the dialogs' back-key step, a recording desktop, a data folder
// of its own, the shipped content's resources (the dialogs' templates) and
// every kept handle and record of the stand-ins cleared.
#pragma once

#include "app/delivery/AndroidContentOpenerWrapper.h"
#include "app/delivery/NativeMessageBoxWrapper.h"
#include "app/rating/InAppReview.h"
#include "engine/host/sdl/SdlFontBackend.h"
#include "engine/host/sdl/SdlImageDecoder.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/RecordingDesktop.h"
#include "engine/platform/Settings.h"
#include "engine/ui/FontBackend.h"
#include "engine/ui/ImageDecoder.h"
#include "sdk/Sdk.h"
#include "sdk/android/AndroidSide.h"
#include "sdk/android/DialogQueue.h"
#include "sdk/review/ReviewService.h"
#include "support/AppFixture.h"

#include <memory>

namespace apptest {

class PlatformFixture : public AppFixture {
protected:
    PlatformFixture()
    {
        engine::ImageDecoder::Install(std::make_unique<engine::SdlImageDecoder>());
        engine::FontBackend::Install(std::make_unique<engine::SdlFontBackend>());
        resources->SetRoot(std::filesystem::path(ADDONSHELF_CONTENT_DIR) / "Resources");
        std::filesystem::create_directories(dataFolder);
        engine::Paths::SetPersistentDataPath(dataFolder);
        auto recording = std::make_unique<engine::RecordingDesktop>();
        desktop = recording.get();
        engine::Desktop::Install(std::move(recording));
        ResetStandIns();
        sdk::InstallPlatformServices(Rt());
    }
    ~PlatformFixture() override
    {
        sdk::android::DialogQueue::Reset();
        ResetStandIns();
        engine::Desktop::Install(nullptr);
        engine::Paths::SetPersistentDataPath({});
    }

    static void ResetStandIns()
    {
        engine::JavaBridge::SetAvailable(true);
        engine::JavaBridge::ResetCounters();
        engine::Settings::Reset();
        engine::Preferences::Reload();
        app::AndroidContentOpenerWrapper::Forget();
        app::NativeMessageBoxWrapper::Forget();
        app::InAppReview::Forget();
        sdk::review::ReviewService::Reset();
    }

    // Runs frames until the dialogs' queue holds `count`, at most 10 s.
    bool RunUntilDialogs(std::size_t count)
    {
        return Rt().RunUntil([count] { return sdk::android::DialogQueue::Count() == count; }, 600);
    }

    std::filesystem::path dataFolder = temporary / "data";
    engine::RecordingDesktop* desktop = nullptr;
};

}  // namespace apptest
