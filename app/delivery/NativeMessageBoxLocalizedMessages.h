// The texts of the native message boxes of the delivery, edited with the
// load-mod page's data: seven for the load and open failures and one for a
// device that cannot open the file at all.
// FIXME: the entries are plain texts until the localization tables exist;
// then each becomes a reference into them, resolved when a box is shown.
#pragma once

#include <string>

namespace engine {
class FieldVisitor;
}

namespace app {

class NativeMessageBoxLocalizedMessages {
public:
    NativeMessageBoxLocalizedMessages();

    const std::string& MineNotInstalled() const { return _mineNotInstalled; }
    const std::string& NoAccess() const { return _noAccess; }
    const std::string& DiskIsFull() const { return _diskIsFull; }
    const std::string& ConnectionError() const { return _connectionError; }
    const std::string& FileMissing() const { return _fileMissing; }
    const std::string& InternalError() const { return _internalError; }
    const std::string& UnknownError() const { return _unknownError; }
    const std::string& NotSuported() const { return _notSuported; }

    void Fields(engine::FieldVisitor& visitor);

private:
    std::string _mineNotInstalled;
    std::string _noAccess;
    std::string _diskIsFull;
    std::string _connectionError;
    std::string _fileMissing;
    std::string _internalError;
    std::string _unknownError;
    std::string _notSuported;
};

}  // namespace app
