/*
 * Gathers every unit's kAllTexts list into one list, built on the first call and kept in a
 * function-local static. The returned span views that vector, so callers can hold it for the rest
 * of the program. The order of the combined list follows the order of the units listed below.
 */
#include "zaltor/nls/ProgramTexts.h"

#include <initializer_list>
#include <vector>

#include "zaltor/config/ConfigFileTexts.h"
#include "zaltor/config/ImageDiffTexts.h"
#include "zaltor/config/dbbuild/DbBuildTexts.h"
#include "zaltor/config/sequences/SequenceTexts.h"
#include "zaltor/config/uTagStackTexts.h"
#include "zaltor/config/uWriteXMLTexts.h"
#include "zaltor/config/uXMLTexts.h"
#include "zaltor/console/ConsoleTexts.h"
#include "zaltor/console/DecoderTexts.h"
#include "zaltor/setup/SetupTexts.h"
#include "zaltor/app/BatchTexts.h"
#include "zaltor/shell/binding/MessageCaptions.h"
#include "zaltor/shell/binding/StartTexts.h"
#include "zaltor/shell/connect/EngineTexts.h"
#include "zaltor/shell/db/SiteDbTexts.h"
#include "zaltor/windows/ConstsTexts.h"
#include "zaltor/windows/PanelListTexts.h"
#include "zaltor/windows/WindowTexts.h"
#include "zaltor/windows/panels/PanelsTexts.h"
#include "zaltor/windows/setup/ConfigFormTexts.h"

namespace zaltor::nls {
namespace {

using NameList = std::span<const i18n::TNamedText *const>;

// Concatenates the lists in the order given, keeping any duplicate pointers.
std::vector<const i18n::TNamedText *> joined(std::initializer_list<NameList> lists) {
    std::vector<const i18n::TNamedText *> all;
    for (NameList list : lists)
        for (const i18n::TNamedText *named : list) all.push_back(named);
    return all;
}

}  // namespace

std::span<const i18n::TNamedText *const> programTexts() {
    // A function-local static is initialised once, and that initialisation is thread-safe, so
    // concurrent first calls share one build.
    static const std::vector<const i18n::TNamedText *> all = joined({
        shell::start_texts::kAllTexts,
        shell::sitedb_texts::kAllTexts,
        app::batch_texts::kAllTexts,
        shell::captions::kAllTexts,
        shell::engine_texts::kAllTexts,
        uxml_texts::kAllTexts,
        uwritexml_texts::kAllTexts,
        utagstack_texts::kAllTexts,
        configfile_texts::kAllTexts,
        imagediff_texts::kAllTexts,
        dbbuild::texts::kAllTexts,
        sequence_texts::kAllTexts,
        console::texts::kAllTexts,
        console::decoder_texts::kAllTexts,
        setup::texts::kAllTexts,
        windows::consts::kAllTexts,
        windows::texts::kAllTexts,
        windows::panel_list_texts::kAllTexts,
        windows::panels_texts::kAllTexts,
        windows::config_texts::kAllTexts,
    });
    // The span is a view of the static vector, so no call copies the list.
    return all;
}

}  // namespace zaltor::nls
