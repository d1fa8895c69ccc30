// "playerFile.json" as the game reads it at start-up.

#include "SaveRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadSaveRecord<PlayerData>(data, size);
}
