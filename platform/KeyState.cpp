#include "platform/KeyState.h"

#include <atomic>

namespace {
std::atomic<PlatformKeyQuery> ControlKeyQuery{nullptr};
}

bool Platform_Is_Control_Key_Held()
{
    PlatformKeyQuery query = ControlKeyQuery.load();
    return query != nullptr && query();
}

void Platform_Set_Control_Key_Query(PlatformKeyQuery query)
{
    ControlKeyQuery.store(query);
}
