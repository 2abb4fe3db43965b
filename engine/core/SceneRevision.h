// A counter of visible changes to the scene (placement, activity, colours,
// sprites, texts, layout). Whoever draws compares it with the value it last
// drew: an unchanged counter means the last frame can be shown again, which
// keeps an idle app nearly free.
#pragma once

#include <cstdint>

namespace engine::SceneRevision {

void Bump();
std::uint64_t Current();

// Counts changes to what objects inherit from above that no component of
// theirs hears about: a new parent, or a canvas group above changing how it
// lets interaction through. Also bumps the scene revision.
void BumpAncestry();
std::uint64_t Ancestry();

}  // namespace engine::SceneRevision
