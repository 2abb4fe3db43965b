#include "app/delivery/FolderToSave.h"

#include "engine/platform/Paths.h"

namespace app {

std::string FolderToSave::FolderPath()
{
    return (engine::Paths::PersistentDataPath() / "FillData").string();
}

}  // namespace app
