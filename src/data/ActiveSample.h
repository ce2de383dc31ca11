#pragma once

#include <cstdint>

namespace plova {

class Connection;

// The record number (E1.ID) of the first active sample in the table's order, 0 when no sample is
// active: the sample a data object and a diagram work on until told otherwise. Failures throw VbError.
std::int32_t firstActiveSample(Connection& connection);

} // namespace plova
