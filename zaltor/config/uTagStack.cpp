/*
 * Tracks XML nesting as a stack of the raw tag strings. process sorts a tag into closing,
 * declaration, empty-element or start tag, and pop checks a closing tag against the top of the
 * stack. Any failure stores a message with the tag converted from Windows Cyrillic to UTF-8 and
 * returns false. failed_ is never cleared here, and path joins the open tags for display.
 */
#include "zaltor/config/uTagStack.h"

#include "platform/Cp1251.h"
#include "zaltor/config/XmlChars.h"
#include "zaltor/config/uTagStackTexts.h"

namespace zaltor {

std::string_view trimXml(std::string_view text) {
    while (!text.empty() && xmlchars::isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && xmlchars::isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool TtagStack::fail(const i18n::TNamedText &message, std::string_view tag) {
    failed_ = true;
    errorText_ = i18n::format(message, {tessel::cp1251ToUtf8(tag)});
    return false;
}

bool TtagStack::push(std::string_view tag) {
    // The depth limit message has no tag in it, so an empty tag is passed.
    if (tags_.size() >= kMaxDepth) return fail(utagstack_texts::TAG_RS_TooDeep, {});
    tags_.emplace_back(tag);
    return true;
}

bool TtagStack::pop(std::string_view closingTag) {
    if (tags_.empty()) return fail(utagstack_texts::TAG_RS_CloseUnopened, closingTag);
    std::string expected = tags_.back();
    // The slash goes after the '<', so "<Main>" becomes "</Main>", and that must equal the closing
    // tag byte for byte.
    expected.insert(expected.empty() ? 0 : 1, 1, '/');
    if (expected != closingTag) return fail(utagstack_texts::TAG_RS_WrongClose, expected);
    tags_.pop_back();
    return true;
}

bool TtagStack::process(std::string_view tag) {
    // Any tag whose second byte is '/' is treated as closing.
    if (tag.size() >= 2 && tag[1] == '/') return pop(tag);
    const bool declaration = tag.starts_with("<?");
    const bool endsWithQuestion = tag.size() >= 2 && tag[tag.size() - 2] == '?';
    // A declaration must open with "<?" and end with "?>". Having only one of the two, as in
    // "<?xml>", fails.
    if (declaration != endsWithQuestion) return fail(utagstack_texts::TAG_RS_Nonstandard, tag);
    if (declaration || tag.ends_with("/>")) return true;
    return push(tag);
}

std::string TtagStack::path() const {
    std::string joined;
    for (const std::string &tag : tags_) {
        if (!joined.empty()) joined += ' ';
        joined += trimXml(tag);
    }
    return joined;
}

}  // namespace zaltor
