/*
 * Writes the XML subset through a stdio file. beginTag checks a tag, feeds it to the tag stack and
 * writes it without its closing bytes. Those bytes wait in pendingTail_ so that writeAttribute
 * calls can go in before endTagStart writes them. Every operation first calls usable, so after the
 * first failure nothing more is written and errorText_ keeps that first message. close flushes,
 * syncs and closes the file.
 */
#include "zaltor/config/uWriteXML.h"

#include "platform/Cp1251.h"
#include "zaltor/config/XmlChars.h"
#include "zaltor/config/uWriteXMLTexts.h"

#include <unistd.h>

namespace zaltor {

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // All five entities are escaped, so the same output is valid both inside attribute quotes
        // and as element text.
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

TWriteXML::~TWriteXML() {
    if (file_) std::fclose(file_);
}

void TWriteXML::fail(std::string text) {
    failed_ = true;
    errorText_ = std::move(text);
}

void TWriteXML::fail(const i18n::TNamedText &named, std::string_view tag) { fail(i18n::format(named, {tag})); }

bool TWriteXML::write(std::string_view bytes) {
    // A short write counts as a failure, just like an error.
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

// Whether an operation may go on: nothing failed yet, the document is open and, when needTag,
// a start tag is being written.
bool TWriteXML::usable(bool needTag) {
    if (failed_) return false;
    if (!file_) {
        fail(uwritexml_texts::XML_RS_DocumentNotOpened);
        return false;
    }
    if (needTag && !tagOpen_) {
        fail(uwritexml_texts::XML_RS_TagNotOpened);
        return false;
    }
    return true;
}

bool TWriteXML::open(const std::string &fileName) {
    failed_ = false;
    errorText_.clear();
    stack_ = TtagStack();
    tagOpen_ = false;
    // Reopening closes any file still held, so the handle is not lost.
    if (file_) std::fclose(file_);
    file_ = std::fopen(fileName.c_str(), "wb");
    if (!file_) fail(uwritexml_texts::XML_RS_FileCreate);
    return file_ != nullptr;
}

void TWriteXML::beginTag(std::string_view rawTag) {
    if (!usable(false)) return;
    if (tagOpen_) return fail(uwritexml_texts::XML_RS_TagNotClosed);
    const std::string_view tag = trimXml(rawTag);
    const std::string shown = tessel::cp1251ToUtf8(tag);
    // Anything of two bytes or less, such as "<>", has no room for a name.
    if (tag.size() <= 2) return fail(uwritexml_texts::XML_RS_EmptyTag);
    if (tag.front() != '<' || tag.back() != '>') return fail(uwritexml_texts::XML_RS_AngleBrackets);
    // For "</Main>" the name runs from index 2 up to 6, giving "Main". For "<a/>" it runs from 1
    // up to 2.
    const size_t nameStart = (tag[1] == '/' || tag[1] == '?') ? 2 : 1;
    const size_t nameEnd = (tag.ends_with("/>") || tag.ends_with("?>")) ? tag.size() - 2 : tag.size() - 1;
    if (nameStart >= nameEnd || !xmlchars::isNameStart(tag[nameStart]))
        return fail(uwritexml_texts::XML_RS_BadTagNameStart, shown);
    for (size_t i = nameStart + 1; i < nameEnd; ++i)
        if (!xmlchars::isNameChar(tag[i])) return fail(uwritexml_texts::XML_RS_BadTagNameChar, shown);
    // The stack's text is already UTF-8 and complete, so it is stored as is.
    if (!stack_.process(tag)) return fail(stack_.errorText());
    size_t head = tag.size();
    while (head > 0 && std::string_view(" />?").find(tag[head - 1]) != std::string_view::npos) --head;
    pendingTail_ = tag.substr(head);
    if (!write(tag.substr(0, head))) return fail(uwritexml_texts::XML_RS_TagStartWrite);
    tagOpen_ = true;
}

void TWriteXML::writeAttribute(std::string_view name, std::string_view value) {
    if (!usable(true)) return;
    // The name is only trimmed, while the value is escaped and wrapped in double quotes.
    const std::string bytes = " " + std::string(trimXml(name)) + "=\"" + escapeXml(value) + "\"";
    if (!write(bytes)) fail(uwritexml_texts::XML_RS_AttributeWrite);
}

void TWriteXML::endTagStart() {
    if (!usable(true)) return;
    if (!write(pendingTail_)) return fail(uwritexml_texts::XML_RS_TagEndWrite);
    tagOpen_ = false;
}

void TWriteXML::writeText(std::string_view text) {
    if (!usable(false)) return;
    if (!write(escapeXml(text))) fail(uwritexml_texts::XML_RS_TextWrite);
}

void TWriteXML::close() {
    if (!file_) {
        if (!failed_) fail(uwritexml_texts::XML_RS_CloseUncreated);
        return;
    }
    // An open tag is recorded as an error, but the file is still flushed and closed.
    if (tagOpen_ && !failed_) fail(uwritexml_texts::XML_RS_CloseWithOpenTag);
    // Buffered bytes reach the disk only here; a save relies on this to know the file is whole.
    const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    tagOpen_ = false;
    // The write error is set only when nothing failed earlier, so the first message survives.
    if (!(flushed && closed) && !failed_) fail(uwritexml_texts::XML_RS_FileWrite);
}

}  // namespace zaltor
