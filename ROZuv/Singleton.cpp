#include "ROZuv/Singleton.h"

#include <algorithm>
#include <vector>

namespace {

// The holders whose manager exists, in registration order. Built on first use so that
// a manager created during static initialisation still finds the list ready.
std::vector<SingletonManager*>& Singleton_List()
{
    static std::vector<SingletonManager*> list;
    return list;
}

} // namespace

void SingletonManager::Register_Singleton(SingletonManager* singleton)
{
    QV_ASSERT(singleton != NULL);
    if (singleton == nullptr) return;
    Singleton_List().push_back(singleton);
}

bool SingletonManager::Unregister_Singleton(SingletonManager* singleton)
{
    QV_ASSERT(singleton != NULL);
    std::vector<SingletonManager*>& list = Singleton_List();
    auto found = std::find(list.begin(), list.end(), singleton);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool SingletonManager::Is_Registered(const SingletonManager* singleton)
{
    const std::vector<SingletonManager*>& list = Singleton_List();
    return std::find(list.begin(), list.end(), singleton) != list.end();
}
