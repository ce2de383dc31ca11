#pragma once

#include <QDateTime>

namespace plova {

// The program's one source of "now", so that tests can fix the date and time on headers and footers.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime& value);
    static void reset();
    static bool isFixed();
};

} // namespace plova
