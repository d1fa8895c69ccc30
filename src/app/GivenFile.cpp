#include "app/GivenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::optional<std::string> ReadGivenFile(const std::string& path, const std::string& what, uint64_t largest,
                                         std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + what + " " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = what + " " + path + " is not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge = what + " " + path + " is larger than " + std::to_string(largest / (1024 * 1024)) + " MB";
    if (static_cast<uint64_t>(st.st_size) > largest) {
        error = tooLarge;
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + what + " " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read stops at the limit too.
        if (text.size() + static_cast<size_t>(n) > largest) {
            error = tooLarge;
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace app
