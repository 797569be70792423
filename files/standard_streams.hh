// Standard input, output and error that were closed when the program started.
#pragma once

namespace bukiva {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, opened the wrong way round
// (input for writing, output for reading), so that no file the program opens later becomes
// standard output (where a message would land in a catalogue) and so that using the closed
// stream still fails with EBADF, as it would have.
void OccupyClosedStandardStreams();

}  // namespace bukiva
