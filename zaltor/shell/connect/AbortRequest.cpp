/*
 * Asks whether to abort; on yes clears the operation flag that running loops poll, then confirms
 * the abort.
 */
#include "zaltor/shell/connect/AbortRequest.h"

#include "zaltor/shell/connect/EngineTexts.h"

namespace zaltor::shell {

bool requestAbort(IEngineUi &ui, OperationState &state) {
    if (!ui.askYesNo(i18n::text(engine_texts::SERV_RS_AbortQuestion), kMessageCaption)) return false;
    state.operation = false;
    ui.showMessage(i18n::text(engine_texts::SERV_RS_OperationAborted), kMessageCaption, MessageIcon::Information);
    return true;
}

}  // namespace zaltor::shell
