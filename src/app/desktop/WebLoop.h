#pragma once
// The game in a browser: the page's animation frames run the desktop's frame loop, and what the
// command line would name as files is the page's (see web/index.html).

#include <functional>
#include <string>

namespace app::web {

// Runs `frame` from each of the browser's animation frames until it returns false, then
// `finish`. With a dump asked for, its text goes to the console as one line "DUMP {...}"; the
// page is then told the run's exit code. Only returns in a build without a browser.
int RunFrames(std::function<bool()> frame, std::function<int()> finish, const std::string& dumpPath);

// Whether the page is played with fingers: the browser's main pointer is a touch screen (a
// phone's, a tablet's) rather than a mouse.
bool TouchFirst();

}  // namespace app::web
