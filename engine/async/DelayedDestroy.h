// Destroys an object after a delay on the scaled game clock, unless it is
// gone by then.
#pragma once

namespace engine {

class GameObject;

void DestroyAfter(GameObject& object, float seconds);

}  // namespace engine
