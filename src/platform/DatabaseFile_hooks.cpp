// The hooks through which the tests and the fault matrix act at chosen moments of the whole-file
// steps; each is empty unless a test sets it.

#include "DatabaseFile.h"

#include "DatabaseSteps.h"

namespace plova {

namespace {

// Keeps one process-wide std::function for each moment, in a function-local static that is built
// empty on first use. The DatabaseFile setters assign to it, and the free functions hand the steps
// a const reference to that same object, so a hook stays set for later steps until it is replaced;
// an empty function switches it off. A step tests the hook before calling it, because calling an
// empty std::function throws.
std::function<void(const QString&)>& beforeCheck()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& whileLocked()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& beforeWriteLock()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&, bool)>& afterWriteStep()
{
    static std::function<void(const QString&, bool)> hook;
    return hook;
}

std::function<void(const QString&, const QString&)>& whileCompacting()
{
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

std::function<void(const QString&, const std::function<bool()>&)>& whileChecking()
{
    static std::function<void(const QString&, const std::function<bool()>&)> hook;
    return hook;
}

} // namespace

const std::function<void(const QString&, const std::function<bool()>&)>& whileCheckingHook()
{
    return whileChecking();
}

void DatabaseFile::setWhileChecking(
    std::function<void(const QString& checked, const std::function<bool()>& interrupted)> hook)
{
    whileChecking() = std::move(hook);
}

const std::function<void(const QString&)>& beforeCheckHook()
{
    return beforeCheck();
}

const std::function<void(const QString&)>& whileLockedHook()
{
    return whileLocked();
}

// The save's write calls this once per attempt that reaches the lock, so a target replaced
// meanwhile can make it run again.
const std::function<void(const QString&)>& beforeWriteLockHook()
{
    return beforeWriteLock();
}

const std::function<void(const QString&, bool)>& afterWriteStepHook()
{
    return afterWriteStep();
}

// `last` is true after the step that commits, or, for a damaged target, after the sync; a copy
// written in one step reports only true.
void DatabaseFile::setAfterWriteStep(std::function<void(const QString& target, bool last)> hook)
{
    afterWriteStep() = std::move(hook);
}

const std::function<void(const QString&, const QString&)>& whileCompactingHook()
{
    return whileCompacting();
}

void DatabaseFile::setBeforeWriteLock(std::function<void(const QString& target)> hook)
{
    beforeWriteLock() = std::move(hook);
}

void DatabaseFile::setWhileCompacting(std::function<void(const QString& source, const QString& target)> hook)
{
    whileCompacting() = std::move(hook);
}

void DatabaseFile::setBeforeCheck(std::function<void(const QString& copy)> hook)
{
    beforeCheck() = std::move(hook);
}

// In the save's write this runs under the write lock, before the target's content is read.
void DatabaseFile::setWhileLocked(std::function<void(const QString& source)> hook)
{
    whileLocked() = std::move(hook);
}

} // namespace plova
