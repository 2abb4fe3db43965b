// The texts of the native message boxes of the delivery, edited with the
// load-mod page's data: seven for the load and open failures, one for a
// device that cannot open the file at all, one for a download that did not
// check out, and one for a game not found because the app's settings could
// not be read. Each is a reference into the
// localization tables, resolved for the current language when a box shows.
#pragma once

#include "engine/localization/LocalizedString.h"

namespace engine {
class FieldVisitor;
}

namespace app {

class NativeMessageBoxLocalizedMessages {
public:
    // The table the shipped texts live in, and the entries a record points
    // at when its data sets none.
    static constexpr const char* kTable = "Delivery";

    NativeMessageBoxLocalizedMessages();

    const engine::LocalizedString& MineNotInstalled() const { return _mineNotInstalled; }
    const engine::LocalizedString& NoAccess() const { return _noAccess; }
    const engine::LocalizedString& DiskIsFull() const { return _diskIsFull; }
    const engine::LocalizedString& ConnectionError() const { return _connectionError; }
    const engine::LocalizedString& FileMissing() const { return _fileMissing; }
    const engine::LocalizedString& InternalError() const { return _internalError; }
    const engine::LocalizedString& UnknownError() const { return _unknownError; }
    const engine::LocalizedString& NotSuported() const { return _notSuported; }
    const engine::LocalizedString& FileDamaged() const { return _fileDamaged; }
    // The game was looked for with the default settings because the app's
    // own could not be read.
    const engine::LocalizedString& SettingsDamaged() const { return _settingsDamaged; }

    void Fields(engine::FieldVisitor& visitor);

private:
    engine::LocalizedString _mineNotInstalled;
    engine::LocalizedString _noAccess;
    engine::LocalizedString _diskIsFull;
    engine::LocalizedString _connectionError;
    engine::LocalizedString _fileMissing;
    engine::LocalizedString _internalError;
    engine::LocalizedString _unknownError;
    engine::LocalizedString _notSuported;
    engine::LocalizedString _fileDamaged;
    engine::LocalizedString _settingsDamaged;
};

}  // namespace app
