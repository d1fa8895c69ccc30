#include "ads/GarbageMemoryManager.h"

#include "platform/device.h"

using namespace engine;

void GarbageMemoryManager::Start() {
    Device::SetGarbageCollectorMode(false);
}

void GarbageMemoryManager::Update() {
    Pace(Device::usedHeapBytes());
}

void GarbageMemoryManager::Pace(int64_t mem) {
    // Memory was freed since the last frame: the next step waits for 8 MiB more from here.
    if (mem < lastFrameMemory) nextCollectAt = mem + kCollectAfterAllocating;
    if (mem > kHighWater)
        Device::CollectGarbage(0);
    else if (mem >= nextCollectAt)
        Device::CollectIncremental(Device::incrementalTimeSliceNanoseconds() / 1000000);
    lastFrameMemory = mem;
}
