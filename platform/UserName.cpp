#include "platform/UserName.h"

#include <pwd.h>
#include <unistd.h>

namespace
{

constexpr size_t MAX_USER_NAME = 511;

bool System_User_Name(std::string* name)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        *name = found->pw_name;
    } else {
        char login[MAX_USER_NAME + 1];
        if (::getlogin_r(login, sizeof(login)) != 0 || login[0] == '\0') return false;
        *name = login;
    }
    if (name->size() > MAX_USER_NAME) name->resize(MAX_USER_NAME);
    return true;
}

PlatformUserNameQuery Query = System_User_Name;

} // namespace

bool Platform_Get_User_Name(std::string* name)
{
    if (name == nullptr) return false;
    return Query(name);
}

void Platform_Set_User_Name_Query(PlatformUserNameQuery query)
{
    Query = query ? query : System_User_Name;
}
