/*
 * Maps the results of SendCmdGetReply to texts through a table indexed by result minus one.
 */
#include "zaltor/shell/connect/LibraryStatusText.h"

#include <iterator>

#include "zaltor/shell/connect/EngineTexts.h"

namespace zaltor::shell {

std::string_view libraryStatusText(int32_t result) {
    using namespace engine_texts;
    static constexpr const i18n::TNamedText *kByResult[] = {&SERV_RS_UnknownCommand, &SERV_RS_TooFewParameters,
                                                            &SERV_RS_TooManyParameters, &SERV_RS_LineNotInitialized,
                                                            &SERV_RS_WrongParameter};
    // Checked before indexing: 0, negatives and anything above 5 give an empty view, while 4 reads
    // kByResult[3], the line-not-initialized text.
    if (result < 1 || result > static_cast<int32_t>(std::size(kByResult))) return {};
    return i18n::text(*kByResult[result - 1]);
}

}  // namespace zaltor::shell
