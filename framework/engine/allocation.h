// The engine's heap blocks (undo snapshots, the shuffle's pool), with
// injectable failures so that tests can take every out-of-memory path.
#pragma once

#include <stddef.h>

// A block of at least one byte, or none when memory (or an injected failure)
// says no. Release it with FreeBlock.
void* AllocateBlock(size_t bytes);
void FreeBlock(void* block);   // none: nothing

// Lets the next `successes` allocations succeed and makes the one after them
// fail, once. A negative value cancels a pending failure.
void FailAllocationAfter(int successes);
// Blocks allocated and not yet freed: 0 when nothing leaks.
int BlocksInUse();
