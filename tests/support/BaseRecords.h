// Base records for tests: the members a test names, the rest zeros.
#pragma once

#include "app/network/BaseRecord.h"
#include "engine/base/Json.h"

namespace fwtest {

inline fw::BaseRecord makeBaseRecord(const eng::Json& members) {
    return fw::codec::recordFrom<fw::BaseRecord>(members).value();
}

}  // namespace fwtest
