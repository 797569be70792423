// Writing to a descriptor whose reader may be gone (a FIFO, a pipe to a spooler) without the
// program being killed by SIGPIPE: the signal is held back for this thread during the write.
#pragma once

#include <string_view>

namespace bukiva {

// Writes all of data; 0 when it succeeded, otherwise the errno of the failing write. A
// descriptor that cannot break (a regular file or a device: may_break false) is written without
// holding the signal back, which saves three system calls a write.
int WriteAllQuietly(int fd, std::string_view data, bool may_break = true);
// The same, taking what is written off the front of data: a non-blocking descriptor that is
// full answers EAGAIN with the rest left in data.
int WriteSomeQuietly(int fd, std::string_view& data, bool may_break = true);

}  // namespace bukiva
