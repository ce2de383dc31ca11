#pragma once

#include "platform/ScriptedDialogService.h"

#include <functional>
#include <utility>

namespace plova::test {

// Scripted boxes, answered from the queue; `whenShown`, when set, runs first, once, as the next box
// comes: the moment a test makes something happen while a box is shown.
struct WatchedBoxes : ScriptedDialogService
{
    std::function<void()> whenShown;
    MsgResult message(const MessageRequest& request) override
    {
        if (whenShown)
            std::exchange(whenShown, {})();
        return ScriptedDialogService::message(request);
    }
    using ScriptedDialogService::message;
};

} // namespace plova::test
