// A fresh runtime on the simulated clock for each test, with the log
// captured in memory.
#pragma once

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <memory>

namespace enginetest {

class EngineFixture : public testing::Test {
protected:
    EngineFixture()
    {
        engine::RegisterEngineTypes();
        engine::Log::AddSink(log);
        runtime = std::make_unique<engine::Runtime>();
    }
    ~EngineFixture() override
    {
        runtime.reset();
        engine::Log::RemoveSink(log);
    }

    engine::Runtime& Rt() { return *runtime; }

    std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace enginetest
