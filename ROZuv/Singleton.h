#pragma once
// Holders through which global managers are created on first use and found.
//
// Each manager has one holder, a global SingletonInstance<T> that starts empty. The
// first Get creates the manager with its default constructor and registers the holder
// in one process-wide list; Destroy_Instance unregisters it and deletes the manager.
// So the list holds exactly the holders whose manager exists, in creation order.
// Most managers are never destroyed: the program ends without tearing them down.
//
// Holders are constant-initialised (constexpr constructor, no instance), so a Get
// made by another static object's constructor finds a valid, empty holder.
// Everything here runs on the main thread.
//
// A manager class may derive from Singleton<T>, which gives it its holder and a
// static Get; other managers have a global holder and a getter function of their own.

#include "ROZuv/Assert.h"

#include <cstddef>

// Base of every holder and the process-wide list of holders whose manager exists.
class SingletonManager
{
public:
    virtual void Destroy_Instance() {}   // the base holds nothing to destroy

    // List upkeep. Both assert "singleton != NULL"; unregistering a holder that is
    // not in the list returns false.
    static void Register_Singleton(SingletonManager* singleton);
    static bool Unregister_Singleton(SingletonManager* singleton);
    static bool Is_Registered(const SingletonManager* singleton);

protected:
    constexpr SingletonManager() = default;
    ~SingletonManager() = default;   // holders are never deleted through the base
};

template <class T>
class SingletonInstance : public SingletonManager
{
public:
    constexpr SingletonInstance() : mPtr(nullptr) {}
    SingletonInstance(const SingletonInstance&) = delete;
    SingletonInstance& operator=(const SingletonInstance&) = delete;

    // Unregisters and deletes the manager. Without one it asserts "mPtr != NULL" and
    // changes nothing.
    void Destroy_Instance() override;
    // Leaves the manager alone: only Destroy_Instance ends it.
    virtual ~SingletonInstance() {}

    bool IsInstantiated() const { return mPtr != nullptr; }
    // Creates the manager and registers the holder. A second Create asserts
    // "mPtr == NULL" and keeps the existing manager.
    void Create();
    // The manager, created on first use; asserts "IsInstantiated()".
    T* Get();

private:
    T* mPtr;   // the manager; null until created and after Destroy_Instance
};

// Base of managers that carry their own holder. Adds no data.
template <class T>
class Singleton
{
public:
    static T* Get() { return Instance.Get(); }

    static inline SingletonInstance<T> Instance;   // the manager's holder

protected:
    Singleton() = default;
    ~Singleton() = default;
};

// ---------------------------------------------------------------------------------

template <class T>
void SingletonInstance<T>::Create()
{
    QV_ASSERT(mPtr == NULL);
    if (mPtr != nullptr) return;
    mPtr = new T();
    Register_Singleton(this);
}

template <class T>
T* SingletonInstance<T>::Get()
{
    if (!IsInstantiated()) Create();
    QV_ASSERT(IsInstantiated());
    return mPtr;
}

template <class T>
void SingletonInstance<T>::Destroy_Instance()
{
    QV_ASSERT(mPtr != NULL);
    if (mPtr == nullptr) return;
    Unregister_Singleton(this);
    delete mPtr;
    mPtr = nullptr;
}
