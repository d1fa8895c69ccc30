#include "app/desktop/WebLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/application.h"

// web/library.js: calls frame(arg) from each animation frame while it returns non-zero, and
// goes back to the browser at once.
extern "C" [[noreturn]] void cornershop_run_frames(int (*frame)(void*), void* arg, uintptr_t stackTop);

namespace app::web {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    std::string dumpPath;
};

void PrintDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cornershop: no dump at %s\n", path.c_str());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    // One line: the dump is JSON, whose strings hold no raw line breaks.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::printf("DUMP %s\n", line.c_str());
    std::fflush(stdout);
}

int Step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return 1;
    const int code = loop->finish();
    if (!loop->dumpPath.empty()) PrintDump(loop->dumpPath);
    std::fflush(stdout);
    std::fflush(stderr);
    EM_ASM(
        {
            if (Module.onGameEnd) Module.onGameEnd($0);
        },
        code);
    return 0;
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish, const std::string& dumpPath) {
    // The loop lives for the page: the browser calls it back long after this function left.
    auto* loop = new Loop{std::move(frame), std::move(finish), dumpPath};
    // The callers' objects stay where they are: the frames run below this call's stack.
    cornershop_run_frames(Step, loop, emscripten_stack_get_current());
}

}  // namespace app::web

// Called by the page (web/store.js) when it is hidden or shown: as the desktop's window
// minimised or restored, the game pauses and writes what waits, before the page is stored.
extern "C" EMSCRIPTEN_KEEPALIVE void cornershop_page_hidden(int hidden) {
    engine::Application::SendPause(hidden != 0);
}

namespace app::web {

bool TouchFirst() {
    return EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
}

}  // namespace app::web
#endif
