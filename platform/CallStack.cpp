#include "platform/CallStack.h"

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

int Platform_Capture_Return_Addresses(void** addresses, int max_count, int skip)
{
    if (addresses == nullptr || max_count <= 0) {
        return 0;
    }
    if (skip < 0) {
        skip = 0;
    }
    // One extra frame for this function itself.
    constexpr int LIMIT = 256;
    void* frames[LIMIT];
    int wanted = max_count + skip + 1;
    int captured = backtrace(frames, wanted < LIMIT ? wanted : LIMIT);
    int stored = 0;
    for (int i = skip + 1; i < captured && stored < max_count; ++i) {
        addresses[stored++] = frames[i];
    }
    return stored;
}

bool Platform_Describe_Code_Address(const void* address, std::string& name, unsigned long& displacement)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) {
        return false;
    }
    const char* base = static_cast<const char*>(address);
    if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        name = (status == 0 && demangled != nullptr) ? demangled : info.dli_sname;
        std::free(demangled);
        displacement = static_cast<unsigned long>(base - static_cast<const char*>(info.dli_saddr));
        return true;
    }
    if (info.dli_fname != nullptr && info.dli_fbase != nullptr) {
        std::string module = info.dli_fname;
        size_t slash = module.find_last_of('/');
        name = slash == std::string::npos ? module : module.substr(slash + 1);
        displacement = static_cast<unsigned long>(base - static_cast<const char*>(info.dli_fbase));
        return true;
    }
    return false;
}
