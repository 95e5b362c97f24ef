/*
 * Loads liblintra.so at run time and routes each TLintraBinding call through function pointers
 * found in it. bind picks the file, a copy beside the running program first, and bindFile loads it
 * with the floating-point settings kept, looks up ten required entries and three optional ones,
 * and commits library and entries only when all ten are found. Until then, and after unbind, each
 * required call answers a fixed value, or does nothing for CloseCom.
 */
#include "zaltor/shell/binding/ContrIntf.h"

#include <dlfcn.h>

#include <cfenv>
#include <system_error>

namespace zaltor::shell {

namespace {

// A library constructor may change the rounding mode or flush denormals (one built with
// -ffast-math does); the program keeps the floating-point settings it had.
void *loadKeepingFloatingPoint(const std::string &file) {
    // fesetenv runs whether or not dlopen succeeded, so even a failed load leaves rounding mode
    // and exception flags as they were.
    std::fenv_t saved;
    std::fegetenv(&saved);
    // RTLD_NOW resolves every symbol at load, so an unresolvable dependency fails here instead of
    // on a later call; RTLD_LOCAL keeps its symbols out of later lookups.
    void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::fesetenv(&saved);
    return library;
}

template <typename Function>
bool lookUp(void *library, const char *name, Function &entry, std::string &error) {
    // On a miss, error_ is overwritten with that name and entry is left null.
    entry = reinterpret_cast<Function>(dlsym(library, name));
    if (entry == nullptr) error = std::string("no function ") + name + " in the library";
    return entry != nullptr;
}

}  // namespace

std::string libraryToLoad(const std::filesystem::path &programDir) {
    std::error_code ec;
    // The error_code form makes an exists check that fails count as absent instead of throwing, so
    // the bare name is used.
    if (!programDir.empty() && std::filesystem::exists(programDir / kLintraLibraryName, ec))
        return (programDir / kLintraLibraryName).string();
    return kLintraLibraryName;
}

TLintraBinding::~TLintraBinding() { unbind(); }

bool TLintraBinding::bind() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If /proc/self/exe cannot be read, an empty directory sends libraryToLoad to the bare name.
    return bindFile(libraryToLoad(ec ? std::filesystem::path() : program.parent_path()));
}

bool TLintraBinding::bindFile(const std::string &file) {
    // Unbinding first means a failed bindFile leaves nothing bound, even when a library was bound
    // before.
    unbind();
    error_.clear();
    void *library = loadKeepingFloatingPoint(file);
    if (library == nullptr) {
        // dlerror may give nothing; the file name is then reported instead.
        const char *why = dlerror();
        error_ = why != nullptr ? why : "cannot load " + file;
        return false;
    }
    // Pointers go into a local Entries, so entries_ stays cleared until the whole set is found.
    Entries found;
    // In this order, so that the first missing one is the one named.
    bool complete = lookUp(library, "CloseCom", found.closeCom, error_) &&
                    lookUp(library, "LCBCommand", found.lcbCommand, error_) &&
                    lookUp(library, "SendPultCommand", found.sendPultCommand, error_) &&
                    lookUp(library, "StartPanel", found.startPanel, error_) &&
                    lookUp(library, "StartPanelNew", found.startPanelNew, error_) &&
                    lookUp(library, "SendCmdGetReply", found.sendCmdGetReply, error_) &&
                    lookUp(library, "DriverCreate", found.driverCreate, error_) &&
                    lookUp(library, "DriverDoCmd", found.driverDoCmd, error_) &&
                    lookUp(library, "DriverLineCreate", found.driverLineCreate, error_) &&
                    lookUp(library, "DriverLineDoCmd", found.driverLineDoCmd, error_);
    if (!complete) {
        dlclose(library);
        return false;
    }
    // The optional three are read straight from dlsym; a null here is kept and only disables the
    // matching call.
    found.registerWindow = reinterpret_cast<decltype(found.registerWindow)>(dlsym(library, "LintraRegisterWindow"));
    found.unregisterWindow =
        reinterpret_cast<decltype(found.unregisterWindow)>(dlsym(library, "LintraUnregisterWindow"));
    found.setMessageBoxHandler =
        reinterpret_cast<decltype(found.setMessageBoxHandler)>(dlsym(library, "LintraSetMessageBoxHandler"));
    library_ = library;
    entries_ = found;
    return true;
}

void TLintraBinding::unbind() {
    if (library_ != nullptr) dlclose(library_);  // a failure to free changes nothing for us
    library_ = nullptr;
    // Clearing entries_ as well makes the optional window calls, which test their own pointers
    // rather than bound(), do nothing after unbind.
    entries_ = Entries{};
}

void TLintraBinding::CloseCom(int32_t line) {
    if (bound()) entries_.closeCom(line);
}

int32_t TLintraBinding::LCBCommand(uint16_t line, uint16_t cmd, uint16_t count, const uint8_t *params) {
    return bound() ? entries_.lcbCommand(line, cmd, count, params) : 4;
}

int32_t TLintraBinding::SendCmdGetReply(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                                        const uint8_t *params, LintraEventRecord *reply) {
    return bound() ? entries_.sendCmdGetReply(line, address, cmd, count, params, reply) : -4;
}

int32_t TLintraBinding::SendPultCommand(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                                        const uint8_t *params) {
    return bound() ? entries_.sendPultCommand(line, address, cmd, count, params) : 4;
}

int32_t TLintraBinding::StartPanel(int32_t line, const char *port, intptr_t wnd, uint16_t address) {
    return bound() ? entries_.startPanel(line, port, wnd, address) : -4;
}

int32_t TLintraBinding::DriverCreate(int32_t type, const char *params) {
    return bound() ? entries_.driverCreate(type, params) : -1;
}

int32_t TLintraBinding::DriverDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    return bound() ? entries_.driverDoCmd(handle, cmd, p1, p2) : 0;
}

int32_t TLintraBinding::DriverLineCreate(int32_t driver, int32_t slot, int32_t lineType, const char *params) {
    return bound() ? entries_.driverLineCreate(driver, slot, lineType, params) : -1;
}

int32_t TLintraBinding::DriverLineDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    return bound() ? entries_.driverLineDoCmd(handle, cmd, p1, p2) : -1;
}

intptr_t TLintraBinding::RegisterWindow(LintraWindowProc proc, void *context) {
    // Tests the entry itself, not bound(): a bound library may lack it, and 0 is then answered.
    return entries_.registerWindow != nullptr ? entries_.registerWindow(proc, context) : 0;
}

void TLintraBinding::UnregisterWindow(intptr_t wnd) {
    if (entries_.unregisterWindow != nullptr) entries_.unregisterWindow(wnd);
}

void TLintraBinding::SetMessageBoxHandler(LintraMessageBoxHandler handler) {
    if (entries_.setMessageBoxHandler != nullptr) entries_.setMessageBoxHandler(handler);
}

}  // namespace zaltor::shell
