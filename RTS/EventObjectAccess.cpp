#include "RTS/EventObjectAccess.h"

namespace
{

EventObjectAccessClass  NoObjects;
EventObjectAccessClass* Installed = nullptr;

}   // namespace

EventObjectAccessClass& Get_Event_Object_Access()
{
    return Installed != nullptr ? *Installed : NoObjects;
}

void Install_Event_Object_Access(EventObjectAccessClass* access)
{
    Installed = access;
}
