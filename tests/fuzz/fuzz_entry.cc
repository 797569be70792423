// One libFuzzer executable per target; BUKIVA_FUZZ_TARGET names the function.
#include "tests/fuzz/fuzz_targets.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bukiva::fuzz::BUKIVA_FUZZ_TARGET(data, size);
  return 0;
}
