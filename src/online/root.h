#pragma once
// The parsed login answer.

#include "online/dataa.h"

namespace dl {

struct Root {
    Dataa data;
};

}  // namespace dl
