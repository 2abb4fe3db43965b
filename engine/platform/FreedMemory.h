// Giving freed heap memory back to the system. The allocator keeps the
// pages a large job freed, for later allocations; after a job that made and
// dropped a few hundred megabytes on a worker (a catalogue read whole), they
// would stay counted against the app until it asked for as much again.
#pragma once

namespace engine {

// Returns the free pages of every heap arena to the system. It walks the
// arenas, so it belongs after a large job on a worker, not in a frame.
void ReturnFreedMemory();

}  // namespace engine
