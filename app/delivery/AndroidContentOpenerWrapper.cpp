#include "app/delivery/AndroidContentOpenerWrapper.h"

namespace app {

engine::JavaClass& AndroidContentOpenerWrapper::AJC()
{
    if (m_ajc == nullptr) {
        m_ajc = std::make_unique<engine::JavaClass>(kClassName);
    }
    return *m_ajc;
}

const engine::JavaObject& AndroidContentOpenerWrapper::Context()
{
    if (m_context.IsNull()) {
        // The player class handle is released when it goes out of scope,
        // also when the read fails; nothing is kept then, so the next call
        // tries again.
        const engine::JavaClass player(engine::JavaBridge::kPlayerClass);
        m_context = player.GetStatic(engine::JavaBridge::kCurrentActivityField).AsObject();
    }
    return m_context;
}

void AndroidContentOpenerWrapper::OpenContent(const std::string& filePath)
{
    engine::JavaClass& opener = AJC();
    const engine::JavaObject& activity = Context();
    opener.CallStatic("OpenContent", {activity, filePath});
}

void AndroidContentOpenerWrapper::Forget()
{
    m_ajc.reset();
    m_context = {};
}

}  // namespace app
