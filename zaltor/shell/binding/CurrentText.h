#pragma once
// A start-up text that the program prints, compares and shows as it did its literal: it reads as
// the named text in the current language.
#include <iosfwd>
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::shell {

class TCurrentText {
public:
    constexpr explicit TCurrentText(const i18n::TNamedText &named) : named_(&named) {}

    const i18n::TNamedText &named() const { return *named_; }
    operator std::string_view() const { return i18n::text(*named_); }

    friend bool operator==(std::string_view text, const TCurrentText &current) {
        return text == std::string_view(current);
    }
    friend std::ostream &operator<<(std::ostream &out, const TCurrentText &current);

private:
    const i18n::TNamedText *named_;
};

}  // namespace zaltor::shell
