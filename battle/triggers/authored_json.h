#pragma once
// The battle's level components read their authored fields with the shared readers.

#include "foundation/config/authored_fields.h"

namespace battle::authored {

using foundation::authored::Find;
using foundation::authored::Read;

}  // namespace battle::authored
