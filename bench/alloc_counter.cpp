// The benchmark program's replaced operator new and delete, which count allocations for the
// benchmarks that report them (defined once for the whole program).
#define VELMORA_REPLACE_OPERATOR_NEW
#include "tests/support/alloc_counter.h"
