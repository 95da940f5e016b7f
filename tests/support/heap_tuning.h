#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace testsupport {

// Large blocks (rendered images, screenshots, decoded files) come from the heap and stay there once freed: mapping
// fresh pages for each of them cost more than drawing them.
inline void keepLargeBlocksInHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace testsupport
