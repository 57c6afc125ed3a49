// The engine's heap blocks. A pending injected failure counts allocations down
// and refuses exactly one; blocks in use are counted so that tests can see
// every snapshot freed exactly once.
#include "engine/allocation.h"

#include <cstdlib>

static int successesBeforeFailure = -1;   // negative: no failure pending
static int blocksInUse = 0;

void* AllocateBlock(size_t bytes)
{
    if (successesBeforeFailure == 0) {
        successesBeforeFailure = -1;
        return nullptr;
    }
    if (successesBeforeFailure > 0) --successesBeforeFailure;
    void* block = std::malloc(bytes > 0 ? bytes : 1);   // an empty table still gets a block
    if (block) ++blocksInUse;
    return block;
}

void FreeBlock(void* block)
{
    if (!block) return;
    std::free(block);
    --blocksInUse;
}

void FailAllocationAfter(int successes)
{
    successesBeforeFailure = successes < 0 ? -1 : successes;
}

int BlocksInUse()
{
    return blocksInUse;
}
