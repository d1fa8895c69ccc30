#pragma once
// Saving what was drawn as a PNG file.

#include <string>

namespace desktop {

class Window;

// Reads the frame just drawn (before it is presented) and writes it to `path`; false, with the
// reason in `error`, when the file cannot be written.
bool SaveScreenshot(Window& window, const std::string& path, std::string& error);

}  // namespace desktop
