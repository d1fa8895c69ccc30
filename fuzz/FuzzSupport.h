#pragma once
// What every fuzz target shares: a quiet log that is forgotten after each input, a scratch
// folder of the process's own, and a way to report a finding that is not a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Turns the console log off (STORE_FUZZ_VERBOSE=1 keeps it, to see why an input was refused).
// Call from LLVMFuzzerInitialize.
void Quiet();
// Forgets the log lines of the input just run, so nothing grows from one input to the next.
void EndInput();
// A folder for this process alone, made on first use and removed when the process ends.
const std::string& Scratch();
// A data folder in the scratch folder holding a copy of the authored data/, and
// $STORE_DATA_DIR pointing at it: a target writes its input over one of the files.
const std::string& DataCopy();
void WriteFile(const std::string& path, std::string_view text);
// A property that must hold for every input failed: prints it and aborts, so libFuzzer keeps
// the input.
[[noreturn]] void Fail(const std::string& what);

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
