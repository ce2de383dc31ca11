#pragma once

namespace plova {

struct TestCode;

// The test whose carried-out flag a click into the result page's value column toggles, from the click's
// world position (millimetres from the column's left edge and from the top of its 240-mm table, scrolling
// included). Only the band 1 < X < 4 of the check boxes reacts, bounds excluded; the whole 6-mm row counts,
// a click on the boundary of two rows belonging to the lower one. nullptr for rows without a check box,
// above the first test and below the last.
const TestCode* carriedOutTestAt(float X, float Y);

} // namespace plova
