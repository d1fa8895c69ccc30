// data/store.json, read while the store scene is built from it.

#include "StoreScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::DataCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::BuildStoreWith(content::kStoreFile, data, size);
}
