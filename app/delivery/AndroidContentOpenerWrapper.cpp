#include "app/delivery/AndroidContentOpenerWrapper.h"

namespace app {

engine::JavaClass& AndroidContentOpenerWrapper::AJC()
{
    if (_ajc == nullptr) {
        _ajc = std::make_unique<engine::JavaClass>(kClassName);
    }
    return *_ajc;
}

const engine::JavaObject& AndroidContentOpenerWrapper::Context()
{
    if (_context.IsNull()) {
        // The player class handle is released when it goes out of scope,
        // also when the read fails; nothing is kept then, so the next call
        // tries again.
        const engine::JavaClass player(engine::JavaBridge::kPlayerClass);
        _context = player.GetStatic(engine::JavaBridge::kCurrentActivityField).AsObject();
    }
    return _context;
}

void AndroidContentOpenerWrapper::OpenContent(const std::string& filePath)
{
    engine::JavaClass& opener = AJC();
    const engine::JavaObject& activity = Context();
    opener.CallStatic("OpenContent", {activity, filePath});
}

void AndroidContentOpenerWrapper::Forget()
{
    _ajc.reset();
    _context = {};
}

}  // namespace app
