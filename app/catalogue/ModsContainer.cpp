#include "app/catalogue/ModsContainer.h"

#include "engine/data/FieldVisitor.h"

namespace app {

void ModsContainer::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("_modsData", _modsData);
}

}  // namespace app
