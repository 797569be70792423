// Whether a process group still has a live member (zombies do not count: they are dead, only
// not yet reaped by whoever inherited them).
#pragma once

#include <sys/types.h>

namespace bukiva::test {

// True once no live process belongs to the group; looks again for up to wait_ms.
bool ProcessGroupGone(pid_t group, int wait_ms = 5000);

}  // namespace bukiva::test
