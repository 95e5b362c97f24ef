#include "lintra/nx/DriverApi.h"

#include <vector>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/CommLine.h"
#include "lintra/nx/DriverTables.h"
#include "lintra/nx/DriverTypes.h"
#include "lintra/nx/ParamList.h"
#include "lintra/nx/ParamOverrides.h"
#include "lintra/nx/UseCount.h"

// Every command holds what it uses alive for its whole length: it counts itself into the
// object's use count while it finds the object in its table, and a destroy takes the object
// out of the table first and then waits for those counts. A command on a handle being
// destroyed finds nothing and answers as for an unknown handle. A line command counts itself
// into its driver too, since the line works through its driver.
namespace lintra::nx {

namespace {

// The open driver of the handle with a use entered, or nullptr.
TCommDriver *UseDriver(int32_t handle) {
    TablesGuard guard;
    TCommDriver *driver = DriverTable().Find(handle);
    if (driver) driver->Users().Enter();
    return driver;
}

// The open line of the handle with a use of it and of its driver entered, or nullptr. A line
// in the table belongs to a driver in its table: a driver's destroy takes both out at once.
TCommLine *UseLine(int32_t handle) {
    TablesGuard guard;
    TCommLine *line = LineTable().Find(handle);
    if (!line) return nullptr;
    line->Driver().Users().Enter();
    line->Users().Enter();
    return line;
}

// Takes the object out of its table unless someone else did (a destroy of everything, or of
// the line's driver): true when the caller is now the one to destroy it.
template <typename T>
bool TakeOut(THandleTable<T> &table, int32_t handle, T *object) {
    TablesGuard guard;
    return table.Release(handle, object);
}

}  // namespace

int32_t CreateDriver(int32_t type, const char *params) {
    TParamList list = TParamList::FromText(params);
    const DriverMaker make = FindDriverType(type);
    if (!make) return kUnsupported;
    TCommDriver *const made = make().release();
    int32_t handle = 0;
    {
        // Entered and named in one hold: no lookup finds it half set up, and a DriversDestroy
        // that takes it meanwhile waits for this create to finish.
        TablesGuard guard;
        handle = DriverTable().Take(made);
        if (handle != 0) {
            made->Attach(handle);
            made->Users().Enter();
        }
    }
    if (handle == 0) {
        // Without a handle no client could ever reach or destroy it.
        TCommDriver::Destroy(made);
        return kNoObject;
    }
    MergeParamOverride(OverrideTable::drivers, handle, list);
    bool accepted = false;
    {
        TUse use(made->Users());
        accepted = made->Init(&list);
        if (accepted) {
            TablesGuard guard;
            DriverTable().Open(handle, made);
        }
    }
    if (accepted) return handle;
    if (TakeOut(DriverTable(), handle, made)) TCommDriver::Destroy(made);
    return kRefused;
}

int32_t DriverCommand(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    if (cmd == CD_Destroy) {
        TCommDriver *driver = nullptr;
        {
            // The destroyer takes the driver out of the table, so exactly one caller destroys it.
            TablesGuard guard;
            driver = DriverTable().Find(handle);
            if (!driver) return 0;
            DriverTable().Release(handle, driver);
        }
        return driver->DoCmd(cmd, p1, p2);
    }
    TCommDriver *driver = UseDriver(handle);
    if (!driver) return 0;
    TUse use(driver->Users());
    return driver->DoCmd(cmd, p1, p2);
}

int32_t CreateLine(int32_t driverHandle, int32_t lineNo, int32_t lineType, const char *params) {
    TCommDriver *driver = UseDriver(driverHandle);
    if (!driver) return kNoObject;
    TUse driverUse(driver->Users());
    TParamList list = TParamList::FromText(params);
    const LineMaker make = FindLineType(lineType);
    if (!make) return kUnsupported;
    TCommLine *const made = make(*driver).release();
    int32_t handle = 0;
    bool driverGone = false;
    {
        TablesGuard guard;
        // A driver being destroyed takes its lines out of the table at once: none may join them.
        driverGone = DriverTable().Find(driverHandle) != driver;
        if (!driverGone) handle = LineTable().Take(made);
        if (handle != 0) {
            made->SetHandle(handle);
            made->Users().Enter();
        }
    }
    if (driverGone || handle == 0) {
        TCommLine::Destroy(made);
        return driverGone ? kNoObject : 0;  // 0: the line table is full, no valid handle
    }
    bool accepted = false;
    {
        TUse use(made->Users());
        {
            // Under the pass lock: the driver's thread reads the line number in its passes.
            TPassGuard pass(driver->PassLock());
            made->SetLineNumber(driver->AddLine(made, lineNo));
        }
        MergeParamOverride(OverrideTable::lines, handle, list);
        accepted = made->Init(&list);
        if (accepted) {
            TablesGuard guard;
            LineTable().Open(handle, made);
        }
    }
    if (accepted) return handle;
    if (TakeOut(LineTable(), handle, made)) TCommLine::Destroy(made);
    return kRefused;
}

int32_t AwaitLineMessage(int32_t handle, uint32_t ms) {
    TCommLine *line = UseLine(handle);
    if (!line) return kNoObject;
    TUse driverUse(line->Driver().Users());
    TUse lineUse(line->Users());
    return line->AwaitMessage(ms) ? 1 : 0;
}

int32_t LineCommand(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    if (cmd == CD_Destroy) {
        TCommLine *line = nullptr;
        {
            // The destroyer takes the line out of the table, so exactly one caller destroys it;
            // every other command is counted and the line waits for it before it goes. The
            // driver waits for the destroyer in turn.
            TablesGuard guard;
            line = LineTable().Find(handle);
            if (!line) return kNoObject;
            LineTable().Release(handle, line);
            line->Driver().Users().Enter();
        }
        TUse driverUse(line->Driver().Users());
        return line->DoCmd(cmd, p1, p2);
    }
    TCommLine *line = UseLine(handle);
    if (!line) return kNoObject;
    TUse driverUse(line->Driver().Users());
    TUse lineUse(line->Users());
    return line->DoCmd(cmd, p1, p2);
}

int32_t DestroyAllDrivers() {
    std::vector<TCommDriver *> drivers;
    {
        TablesGuard guard;
        drivers = DriverTable().TakeAll();
    }
    // Outside the tables lock: a driver waits for the commands on it and for its thread's pass,
    // and a pass may take the tables lock to empty a line's slot.
    for (TCommDriver *driver : drivers) TCommDriver::Destroy(driver);
    return 0;
}

}  // namespace lintra::nx
