/*
 * Implements the pull reader. open and openBytes pass a stream to start, which resets all state
 * and reads up to the first tag. Each readTag parses the pending tag into tagText_ and
 * attributes_, checks nesting through stack_, then reads the text after the tag so that the next
 * tag is already pending. Helpers report errors by throwing XmlFailure. Only start and readTag
 * catch it and store it through record, so public calls return false instead of throwing. Bytes
 * shown in error texts are converted from CP1251 to UTF-8 by utf.
 */
#include "zaltor/config/uXML.h"

#include "platform/Cp1251.h"
#include "zaltor/config/XmlChars.h"
#include "zaltor/config/uXMLTexts.h"

#include <fstream>
#include <sstream>

namespace zaltor {
namespace {

using namespace xmlchars;
using namespace uxml_texts;

// Carries a fully formatted error text from any helper to the catch in start or readTag.
struct XmlFailure {
    std::string text;
};

[[noreturn]] void fail(std::string text) { throw XmlFailure{std::move(text)}; }
// Fills the named text's %n placeholders from args before throwing.
[[noreturn]] void fail(const i18n::TNamedText &named, std::initializer_list<std::string_view> args = {}) {
    fail(i18n::format(named, args));
}

std::string utf(std::string_view bytes) { return tessel::cp1251ToUtf8(bytes); }
// A negative byte, as readByte returns at end of file, becomes an empty string, so messages never
// show a stray byte for a missing character.
std::string utf(int c) { return c < 0 ? std::string() : utf(std::string(1, static_cast<char>(c))); }

// An entity longer than the longest named one ("&quot;") is cut here, so a stray '&' in a big
// file never collects the rest of it.
constexpr size_t kMaxEntity = 16;

}  // namespace

// Releases the stream when the caller never called close.
Txml::~Txml() {
    if (open_) close();
}

// Once failed_ is set, every later readTag fails with this same text.
void Txml::record(std::string text) {
    failed_ = true;
    errorText_ = std::move(text);
}

bool Txml::open(const std::string &fileName) {
    // Binary mode keeps '\r\n' intact, so position_ counts the file's own bytes.
    return start(std::make_unique<std::ifstream>(fileName, std::ios::binary), fileName);
}

bool Txml::openBytes(std::string bytes) {
    return start(std::make_unique<std::istringstream>(std::move(bytes)), {});
}

// Every field is reset, so one Txml can be reopened after a close or a failure. Any error while
// reading the leading text is replaced by ReadBeforeFirstTag.
bool Txml::start(std::unique_ptr<std::istream> in, const std::string &name) {
    in_ = std::move(in);
    open_ = true;
    atEnd_ = tagPending_ = attributesPending_ = failed_ = false;
    nextChar_ = -1;
    errorText_.clear();
    position_ = 0;
    line_ = 1;
    tagLine_ = pendingTagLine_ = 0;
    stack_ = TtagStack();
    try {
        if (!*in_) fail(XML_RS_FileOpen, {name});
        try {
            readText();
        } catch (const XmlFailure &) {
            fail(XML_RS_ReadBeforeFirstTag);
        }
        // Only whitespace may come before the first tag: "abc<root>" fails here.
        if (!trimXml(text_).empty()) fail(XML_RS_TextBeforeFirstTag);
        return true;
    } catch (XmlFailure &f) {
        record(std::move(f.text));
        // On failure the stream is dropped and open_ is cleared.
        in_.reset();
        open_ = false;
        return false;
    }
}

// Returns the next byte, or -1 at end of file, which also sets atEnd_. A read error throws
// instead. Each consumed byte advances position_, and each '\n' advances line_.
int Txml::readByte() {
    const int c = in_->get();
    if (c == std::char_traits<char>::eof()) {
        if (in_->bad()) fail(XML_RS_FileRead);
        atEnd_ = true;
        return -1;
    }
    ++position_;
    if (c == '\n') ++line_;
    return c;
}

// Called after the '&' has been consumed; collects bytes through ';'. "&lt;" gives "<", and
// "&nbsp;" fails as unexpected. Sixteen bytes without a ';' fail before more are read.
std::string Txml::readEntity() {
    std::string entity = "&";
    while (entity.back() != ';') {
        if (entity.size() >= kMaxEntity) fail(XML_RS_UnexpectedEntity, {utf(entity)});
        const int c = readByte();
        if (c < 0) fail(XML_RS_UnfinishedEntity);
        entity += static_cast<char>(c);
    }
    if (entity == "&amp;") return "&";
    if (entity == "&quot;") return "\"";
    if (entity == "&gt;") return ">";
    if (entity == "&lt;") return "<";
    if (entity == "&apos;") return "'";
    fail(XML_RS_UnexpectedEntity, {utf(entity)});
}

// Drops everything after "<!" up to the first '>'. For "<!-- a > b -->" the comment ends after "a
// ", and " b -->" is then read as text, where its '>' fails as an unexpected character.
void Txml::skipComment() {
    int c;
    do {
        c = readByte();
        if (c < 0) fail(XML_RS_UnclosedComment);
    } while (c != '>');
}

// Collects text_ up to the next '<' or the end of file. On '<' it reads one more byte into
// nextChar_ and sets tagPending_, so readTag resumes from that byte. A quote or '>' in text is an
// error.
void Txml::readText() {
    text_.clear();
    for (;;) {
        const int c = readByte();
        if (c < 0) return;
        if (c == '"' || c == '\'' || c == '>') fail(XML_RS_UnexpectedChar, {utf(c)});
        if (c == '&') {
            text_ += readEntity();
        } else if (c == '<') {
            // Taken before the next byte is read, because that byte may be '\n' and would move
            // line_.
            pendingTagLine_ = line_;
            const int next = readByte();
            if (next == '!') {
                skipComment();
                continue;
            }
            tagPending_ = true;
            // This byte is -1 when '<' is the last byte; readName then fails with UnexpectedEnd.
            nextChar_ = next;
            return;
        } else {
            text_ += static_cast<char>(c);
        }
    }
}

bool Txml::readTag() {
    // Reaching the end with no tag pending is the normal finish, not a failure.
    if (atEnd_ && !tagPending_) return false;
    try {
        if (failed_) fail(errorText_);
        if (!open_) fail(XML_RS_ReadTagNotOpen);
        // The caller must call readAttribute until it returns false before asking for the next
        // tag.
        if (attributesPending_) fail(XML_RS_AttributesLeft);
        cursor_ = 0;
        attributes_.clear();
        tagText_.assign(1, '<');
        tagLine_ = pendingTagLine_;
        tagPending_ = false;
        int c = nextChar_;
        // "</item>" and "<?xml" keep their '/' or '?' right after the '<' in tagText_.
        if (c == '?' || c == '/') {
            tagText_ += static_cast<char>(c);
            c = readByte();
        }
        readName(c);
        // stack_ receives the reduced tag text; if it refuses the tag, its own error text is used.
        if (!stack_.process(tagText_)) fail(stack_.errorText());
        // Reading the following text here makes text() belong to the current tag.
        readText();
        // Set even for a tag with no attributes, so at least one readAttribute call returning
        // false is needed per tag.
        attributesPending_ = true;
        return true;
    } catch (XmlFailure &f) {
        record(std::move(f.text));
        attributesPending_ = false;
        return false;
    }
}

// The tag name from its first byte c, then its attributes, up to and including the final '>'.
void Txml::readName(int c) {
    // -1 here means the file ended straight after '<' or "</".
    if (c < 0) fail(XML_RS_UnexpectedEnd);
    if (!isNameStart(c)) fail(XML_RS_UnexpectedTagNameStart, {utf(c)});
    tagText_ += static_cast<char>(c);
    for (;;) {
        c = readByte();
        if (c < 0) fail(XML_RS_UnexpectedEnd);
        if (isNameChar(c)) {
            tagText_ += static_cast<char>(c);
        } else if (c == '>' || isNameEnd(c)) {
            break;
        } else if (c == '/' || c == '?') {
            tagText_ += static_cast<char>(c);
            c = readByte();
            if (c != '>') fail(XML_RS_GreaterExpected, {utf(tagText_)});
            break;
        } else {
            fail(XML_RS_UnexpectedTagNameChar, {utf(tagText_)});
        }
    }
    // c is '>' whenever the tag is already complete, including after a trailing '/' or '?'.
    if (c != '>') readAttributes();
    tagText_ += '>';
}

// Returns the first non-space byte from c onward. eofMessage is formatted before the call because
// fail needs the final text.
int Txml::skipSpaces(int c, const std::string &eofMessage) {
    while (c < 0 || isSpace(c)) {
        if (c < 0) fail(eofMessage);
        c = readByte();
    }
    return c;
}

// Attributes after the space that ended the name, up to the end of the tag; a closing '/' or
// '?' is appended to the tag text, the final '>' is not.
void Txml::readAttributes() {
    // tagText_[1] is '/' for a closing tag, so even "</a >" fails here, since the space after the
    // name leads into attributes.
    if (tagText_[1] == '/') fail(XML_RS_ClosingTagAttributes, {utf(tagText_)});
    // This message is used only when the file ends among the spaces.
    int c = skipSpaces(readByte(), i18n::format(XML_RS_AttributesExpected, {utf(tagText_)}));
    for (;;) {
        c = readAttribute(c);
        if (c < 0) fail(XML_RS_UnclosedTag, {utf(tagText_)});
        if (c == '>') return;
        if (c == '/' || c == '?') {
            tagText_ += static_cast<char>(c);
            if (readByte() != '>') fail(XML_RS_GreaterExpected, {utf(tagText_)});
            return;
        }
        // Zero spaces are accepted between attributes, so a='1'b='2' passes.
        c = skipSpaces(c, i18n::format(XML_RS_UnclosedTag, {utf(tagText_)}));
    }
}

// One attribute from the first byte c of its name; answers the byte after its closing quote.
int Txml::readAttribute(int c) {
    // The name ends at a space or '=', and spaces are allowed around '='. The value is quoted with
    // ' or ", and entities inside it are resolved. The other quote character, '<' or '>' inside
    // the value fails.
    if (!isNameStart(c)) fail(XML_RS_UnexpectedAttrNameStart, {utf(c)});
    std::string name(1, static_cast<char>(c));
    const std::string tag = utf(tagText_);
    for (;;) {
        c = readByte();
        if (c < 0) fail(XML_RS_UnfinishedAttribute, {utf(name), tag});
        if (isSpace(c) || c == '=') break;
        if (!isNameChar(c)) fail(XML_RS_UnexpectedAttrNameChar, {utf(name), utf(c)});
        name += static_cast<char>(c);
    }
    c = skipSpaces(c, i18n::format(XML_RS_UnfinishedAttribute, {utf(name), tag}));
    if (c != '=') fail(XML_RS_EqualsExpected, {utf(name), tag});
    c = skipSpaces(readByte(), i18n::format(XML_RS_NoAttributeValue, {utf(name), tag}));
    if (c != '"' && c != '\'') fail(XML_RS_AttributeQuotes, {utf(name), tag});
    const int quote = c;
    std::string value;
    for (;;) {
        c = readByte();
        if (c < 0) fail(XML_RS_ClosingQuoteExpected, {utf(quote), tag});
        if (c == quote) break;
        if (c == '&') {
            value += readEntity();
        } else if (c == '"' || c == '\'' || c == '<' || c == '>') {
            fail(XML_RS_UnexpectedAttrTextChar, {utf(name)});
        } else {
            value += static_cast<char>(c);
        }
    }
    // Checked before adding, so the 101st attribute fails.
    if (attributes_.size() >= kMaxAttributes) fail(XML_RS_TooManyAttributes);
    attributes_.emplace_back(std::move(name), std::move(value));
    // readAttributes tests this byte for '>', '/', '?' or a space.
    return readByte();
}

// Hands out one stored pair per call. The final false clears attributesPending_, which readTag
// requires before it will read the next tag.
bool Txml::readAttribute() {
    if (!attributesPending_) {
        // This sets failed_, so every later readTag fails with this text too.
        record(std::string(i18n::text(XML_RS_AttributeBeforeTag)));
        return false;
    }
    if (cursor_ >= attributes_.size()) {
        attributesPending_ = false;
        return false;
    }
    attrName_ = attributes_[cursor_].first;
    attrValue_ = attributes_[cursor_].second;
    ++cursor_;
    return true;
}

// Any path left in stack_ is recorded as a failure, but the stream is released either way.
void Txml::close() {
    if (!open_) {
        record(std::string(i18n::text(XML_RS_CloseNotOpen)));
    } else if (const std::string path = stack_.path(); !path.empty()) {
        record(i18n::format(XML_RS_UnclosedTags, {utf(path)}));
    }
    in_.reset();
    open_ = false;
}

}  // namespace zaltor
