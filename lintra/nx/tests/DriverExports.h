/*
 * Loads the library named by LINTRA_LIBRARY on construction, looks up each export by name, and
 * unloads it on destruction; ok() is false if the load or any lookup failed.
 */
#pragma once
// The five Driver API exports of the real liblintra.so, bound with dlopen.
#include <dlfcn.h>

#include "lintra/include/lintra.h"

namespace lintra::nx::test {

struct DriverExports {
    // Must stay the first member, because members initialize in declaration order and every Bind
    // below reads handle.
    void *handle = ::dlopen(LINTRA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    decltype(&::DriverCreate) create = Bind<decltype(&::DriverCreate)>("DriverCreate");
    decltype(&::DriverDoCmd) doCmd = Bind<decltype(&::DriverDoCmd)>("DriverDoCmd");
    decltype(&::DriverLineCreate) lineCreate = Bind<decltype(&::DriverLineCreate)>("DriverLineCreate");
    decltype(&::DriverLineDoCmd) lineDoCmd = Bind<decltype(&::DriverLineDoCmd)>("DriverLineDoCmd");
    decltype(&::DriversDestroy) destroyAll = Bind<decltype(&::DriversDestroy)>("DriversDestroy");

    ~DriverExports() {
        if (handle) ::dlclose(handle);
    }
    bool ok() const { return create && doCmd && lineCreate && lineDoCmd && destroyAll; }

protected:
    template <typename F>
    F Bind(const char *name) {
        // A failed load leaves every pointer null instead of calling dlsym.
        return handle ? reinterpret_cast<F>(::dlsym(handle, name)) : nullptr;
    }
};

}  // namespace lintra::nx::test
