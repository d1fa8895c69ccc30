#pragma once
// Files a run is given to read (a scenario, a record): read whole, and only when they are what
// they say.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The whole text of `path` when it is a regular file of at most `largest` bytes; otherwise
// nothing, with `error` saying why ("the record /tmp/r is not a regular file"), `what` naming
// the file ("the record"). It is opened without waiting and looked at before a byte is read, so
// a FIFO with no writer never hangs the run and /dev/zero never grows it.
std::optional<std::string> ReadGivenFile(const std::string& path, const std::string& what, uint64_t largest,
                                         std::string& error);

}  // namespace app
