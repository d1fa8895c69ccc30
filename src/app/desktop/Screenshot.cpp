/*
 * Writes the window's pixels as a PNG through a temporary file that is renamed onto the target.
 */
#include "app/desktop/Screenshot.h"

#include <stb_image_write.h>

#include <filesystem>

#include "app/desktop/Window.h"

namespace desktop {

bool SaveScreenshot(Window& window, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    std::string rgb = window.ReadPixels(w, h);
    if (w <= 0 || h <= 0) {
        error = "nothing was drawn";
        return false;
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path target(path);
    std::filesystem::path temp = target;
    temp += ".part";
    // The rows are packed at three bytes a pixel, so the stride is w * 3: 640 pixels take 1920
    // bytes.
    if (!stbi_write_png(temp.string().c_str(), w, h, 3, rgb.data(), w * 3)) {
        error = "cannot write " + temp.string();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // A failed rename leaves the finished temporary file behind, so it is deleted here.
        std::filesystem::remove(temp, ec);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace desktop
