// Keeping freed memory for reuse: glibc's thresholds raised past any list.
#include "cli/common/heap.h"
#include <malloc.h>

void KeepFreedMemoryOnTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
