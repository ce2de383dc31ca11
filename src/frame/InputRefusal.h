#pragma once

#include <functional>

namespace plova {

// While it lives the program's windows take no input, and the window system's close request gets
// through to end the session: for the steps that take seconds and show no box.
struct Refusing
{
    const std::function<void(bool)>& refuse;
    explicit Refusing(const std::function<void(bool)>& r) : refuse(r)
    {
        if (refuse)
            refuse(true);
    }
    ~Refusing()
    {
        if (refuse)
            refuse(false);
    }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

} // namespace plova
