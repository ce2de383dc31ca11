#include "pages/CarriedOutHitTest.h"

#include "pages/TestCodes.h"

#include <cmath>

namespace plova {

const TestCode* carriedOutTestAt(float X, float Y)
{
    if (!(X > 1.0f && X < 4.0f))
        return nullptr;
    // Snapped to the lower edge of the row's check box, where the value column draws it.
    const float snapped = (std::trunc(Y / 6.0f) + 1.0f) * 6.0f - 1.5f;
    for (const TestCode& test : testCodes()) {
        if (snapped == float(test.checkBoxY()))
            return &test;
    }
    return nullptr;
}

} // namespace plova
