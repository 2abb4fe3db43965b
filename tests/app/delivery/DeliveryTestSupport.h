// Shared pieces of the delivery tests: a runtime whose frames also give the
// transfer worker real time, the package and save folders on a temporary
// folder, and the log captured.
#pragma once

#include "app/delivery/LoadStatus.h"
#include "engine/async/Task.h"
#include "engine/core/Enum.h"
#include "engine/platform/Paths.h"
#include "support/EngineFixture.h"
#include "support/FileHelpers.h"
#include "support/Sanitizers.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace apptest {

// The thread sanitizer cannot follow a child that starts threads after the
// fork of a process with threads; the cases that fork are skipped under it.
using enginetest::kIsThreadSanitized;

// A status by its name, so that a failed comparison reads as names.
inline std::string StatusName(app::LoadStatus status)
{
    return std::string(engine::EnumName(status));
}

class DeliveryFixture : public enginetest::EngineFixture {
protected:
    DeliveryFixture()
        : _previousData(engine::Paths::PersistentDataPath()), _previousAssets(engine::Paths::StreamingAssetsPath())
    {
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetStreamingAssetsPath(assets);
    }
    ~DeliveryFixture() override
    {
        engine::Paths::SetPersistentDataPath(_previousData);
        engine::Paths::SetStreamingAssetsPath(_previousAssets);
    }

    // Frames, with a millisecond of real time each so that the worker moves
    // on; bounded, so that a hung load fails instead of hanging.
    template <class T>
    bool RunUntilDone(const engine::Task<T>& task, int maxFrames = 30000)
    {
        for (int i = 0; i < maxFrames && !task.IsDone(); ++i) {
            Rt().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsDone();
    }

    enginetest::TemporaryFolder root{"addonshelf-delivery"};
    std::filesystem::path assets = root / "package" / "StreamingAssets";
    std::filesystem::path data = root / "data";
    std::filesystem::path saveFolder = data / "FillData";

private:
    std::filesystem::path _previousData;
    std::filesystem::path _previousAssets;
};

}  // namespace apptest
