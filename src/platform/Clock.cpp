/*
 * Answers the time from one stored value while that is valid, and otherwise from the system clock.
 */
#include "Clock.h"

namespace plova {

namespace {
QDateTime& fixedTime()
{
    static QDateTime value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    const QDateTime& fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& value)
{
    // An invalid value has the same effect as reset().
    fixedTime() = value;
}

void Clock::reset()
{
    fixedTime() = QDateTime();
}

bool Clock::isFixed()
{
    return fixedTime().isValid();
}

} // namespace plova
