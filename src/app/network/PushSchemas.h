// The schema table of the records the server pushes outside requests. Pushes are decoded
// with the command catalogue; this table documents the push records and is not used for
// decoding. Nested records are given by name and left unresolved.
#pragma once

#include "app/network/climsg.h"

namespace fw::pshmsg {

const climsg::Table& table();

}  // namespace fw::pshmsg
