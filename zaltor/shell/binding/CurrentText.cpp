/*
 * Streams a start-up text as the string its string_view conversion gives.
 */
#include "zaltor/shell/binding/CurrentText.h"

#include <ostream>

namespace zaltor::shell {

std::ostream &operator<<(std::ostream &out, const TCurrentText &current) { return out << std::string_view(current); }

}  // namespace zaltor::shell
