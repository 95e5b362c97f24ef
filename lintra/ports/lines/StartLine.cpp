/*
 * Starts one line: it checks the line number, settles pending closes and reloads the per-line
 * tables when no line is open in any process. It then resolves the client that gets the events,
 * builds the line object with make, enters it in LineTable and opens its port with InitCom. Any
 * failure after the entry takes the line out of the table again, so its number can be reopened.
 */
#include "lintra/ports/lines/StartLine.h"

#include "lintra/host/WindowRegistry.h"
#include "lintra/ports/delivery/EventDelivery.h"
#include "lintra/ports/delivery/LineEvents.h"
#include "lintra/ports/lines/LineClose.h"
#include "lintra/ports/lines/ReqstFile.h"
#include "lintra/ports/lines/SharedObjects.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {

int StartLineObject(int32_t line, const std::string &port, intptr_t wnd,
                    const std::function<std::shared_ptr<TPortControl>()> &make, const char *traceName) {
    // Does nothing when traceName is null; general sends the text to the main log instead of the
    // line's log.
    const auto trace = [&](const char *step, int level, bool general = false) {
        if (!traceName) return;
        const std::string text = std::string(traceName) + "::" + step;
        if (general) LogMain(text, level);
        else LogLine(line, text, level);
    };
    if (!IsLineNumber(line)) return kStartCannotOpen;
    SettlePendingCloses();
    if (LineTable::Get(line)) return kStartLineInUse;
    // The per-line tables start afresh when no line is open in any process.
    if (SharedObjects::OpenLineCount() == 0) {
        LineState::Reset();
        LoadLineState();
    }
    trace("Параметры загружены", 8);
    const std::optional<TEventTarget> target = ResolveClient(wnd);
    // Without a target, a Wnd in executable memory was a callback that answered no window.
    const bool callback = target ? target->mode == DeliveryMode::Callback : traceName && host::isCallbackAddress(wnd);
    if (target && target->mode == DeliveryMode::Window) trace("Используем messages", 8);
    if (callback) trace("Используем callback", 8);
    if (!target) {
        trace("Ошибка messages", 8);
        return kStartNoClient;
    }
    if (callback) trace("Всё-таки используем callback", 8);
    SetClientWindow(target->window);

    std::shared_ptr<TPortControl> object = make();
    if (!object) return kStartCannotOpen;
    object->setEventTarget(*target);
    // False when the line number already holds an object.
    if (!LineTable::Put(line, object)) return kStartLineInUse;
    trace("Создан com thread", 7);
    bool opened = false;
    // An exception from InitCom still removes the line from the table before it propagates.
    try {
        opened = object->InitCom(port, line);
    } catch (...) {
        LineTable::Take(line);
        throw;
    }
    if (!opened) {
        trace("Невозможно инициализировать com", 2);
        trace("Невозможно инициализировать com", 2, true);
        LineTable::Take(line);
        return kStartCannotOpen;
    }
    LineEvents::instance().createReady(line);
    trace("Возврат", 4, true);
    // The result is the new count of open lines, e.g. 1 for the first.
    return SharedObjects::IncrementOpenLineCount();
}

}  // namespace lintra
