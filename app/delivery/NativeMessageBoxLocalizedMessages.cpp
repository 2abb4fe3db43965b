#include "app/delivery/NativeMessageBoxLocalizedMessages.h"

#include "engine/data/FieldVisitor.h"

namespace app {

// The texts a page gets when its data sets none.
NativeMessageBoxLocalizedMessages::NativeMessageBoxLocalizedMessages()
    : _mineNotInstalled("The game is not installed. Install it, then open the mod again."),
      _noAccess("The app may not write to its storage. Allow storage access and try again."),
      _diskIsFull("There is not enough free space for the mod. Free some space and try again."),
      _connectionError("The mod file could not be read. Try again."),
      _fileMissing("The mod file is gone. Download it again."),
      _internalError("Something went wrong inside the app. Try again."),
      _unknownError("Something went wrong. Try again."),
      _notSuported("This device cannot open the file.")
{
}

void NativeMessageBoxLocalizedMessages::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("MineNotInstalled", _mineNotInstalled);
    visitor.Field("NoAccess", _noAccess);
    visitor.Field("DiskIsFull", _diskIsFull);
    visitor.Field("ConnectionError", _connectionError);
    visitor.Field("FileMissing", _fileMissing);
    visitor.Field("InternalError", _internalError);
    visitor.Field("UnknownError", _unknownError);
    visitor.Field("NotSuported", _notSuported);
}

}  // namespace app
