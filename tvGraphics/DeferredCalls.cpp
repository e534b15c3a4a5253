#include "tvGraphics/DeferredCalls.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<DeferredCallFunction, void*>> QueueType;

std::mutex& Queue_Lock()
{
    static std::mutex lock;
    return lock;
}

QueueType Calls;
QueueType Deletes;

void Run(QueueType& queue)
{
    for (;;) {
        std::pair<DeferredCallFunction, void*> entry;
        {
            std::lock_guard<std::mutex> guard(Queue_Lock());
            if (queue.empty()) return;
            entry = queue.front();
            queue.erase(queue.begin());
        }
        entry.first(entry.second);
    }
}
}  // namespace

void Queue_Deferred_Call(DeferredCallFunction function, void* object)
{
    std::lock_guard<std::mutex> guard(Queue_Lock());
    Calls.emplace_back(function, object);
}

void Queue_Deferred_Delete(DeferredCallFunction function, void* object)
{
    std::lock_guard<std::mutex> guard(Queue_Lock());
    Deletes.emplace_back(function, object);
}

void Run_Deferred_Calls()
{
    Run(Calls);
    Run(Deletes);
}

void Cancel_Deferred_Calls(void* object)
{
    std::lock_guard<std::mutex> guard(Queue_Lock());
    std::erase_if(Calls, [object](const std::pair<DeferredCallFunction, void*>& entry) { return entry.second == object; });
}
