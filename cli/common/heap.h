// For a command that holds large lists one after the other: freed memory
// stays on the heap (never handed back to the system, large blocks not
// mapped on their own), so each list reuses the pages of those freed before
// it instead of faulting in fresh ones. Call once, before the lists.
#pragma once

void KeepFreedMemoryOnTheHeap();
