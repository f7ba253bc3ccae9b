#pragma once
// The data part of the login answer: the user record.

#include "online/user.h"

namespace dl {

struct Dataa {
    User user;
};

}  // namespace dl
