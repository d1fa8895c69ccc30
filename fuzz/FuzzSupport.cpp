/*
 * Gives a fuzz process its own folder on disk and one way to stop on a failure. The folder and the
 * data copy inside it are function-local statics, so each is made on first request and later
 * inputs reuse it. Trouble making the folder or writing a file ends in the same abort as a broken
 * property.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/EngineLog.h"
#include "platform/log.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {
struct ScratchFolder {
    // In memory when the machine has a RAM disk: the settings target writes at every input.
    ScratchFolder() {
        // The error-code overload makes a missing /dev/shm read as false instead of throwing,
        // which selects the temporary folder.
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                          : fs::temp_directory_path();
        std::string tmpl = (base / "cornershop-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in tmpl, so the path is taken only
        // afterwards.
        if (!mkdtemp(tmpl.data())) Fail("cannot make a scratch folder in " + base.string());
        path = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};
}  // namespace

void Quiet() {
    const char* verbose = std::getenv("STORE_FUZZ_VERBOSE");
    bool keep = verbose && *verbose && std::string_view(verbose) != "0";
    engine::SetConsoleLogLevel(keep ? engine::ConsoleLogLevel::All : engine::ConsoleLogLevel::Off);
}

void EndInput() {
    engine::Debug::ClearRecorded();
}

const std::string& Scratch() {
    static ScratchFolder folder;
    return folder.path;
}

const std::string& DataCopy() {
    static const std::string dir = [] {
        std::string d = Scratch() + "/data";
        fs::create_directories(d);
        fs::copy(STORE_DATA_DIR, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The final 1 replaces a value inherited from the environment, so later lookups see the
        // copy.
        setenv("STORE_DATA_DIR", d.c_str(), 1);
        return d;
    }();
    return dir;
}

void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Fail("cannot write " + path);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "==fuzz== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
