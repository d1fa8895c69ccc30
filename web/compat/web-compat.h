// Included first in every source of the browser build: the few Linux calls its C library lacks.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <malloc.h>

// No rename that refuses to replace: callers fall back to looking first, as on a file system
// without it.
#define RENAME_NOREPLACE 1
inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
// The heap's figures, from the older call of the same allocator.
inline struct mallinfo mallinfo2() {
    return mallinfo();
}
#endif
