/*
 * Reads the [ResourceStrings] section into module, name and text entries, and looks entries up
 * from the last one backward. parse only finds the section's lines. splitLine rewrites and splits
 * each line in the order the header describes, so that order matters.
 */
#include "zaltor/i18n/ResourceStrings.h"

#include "zaltor/i18n/AsciiCase.h"

namespace zaltor::i18n {
namespace {

// Blanks and control characters, as a text line is trimmed.
std::string_view trimLine(std::string_view s) {
    // Every byte up to space counts as blank, so the CR of a CRLF line is trimmed. UTF-8 lead
    // bytes are above 0x7F and stay.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Left to right, never looking again at what was put in.
void replaceAll(std::string &s, std::string_view from, std::string_view to) {
    std::string out;
    size_t done = 0;
    // Searching resumes past the matched text, so output is never rescanned. Example: "a=''b" with
    // "='" to "=" gives "a='b", not "a=b".
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, done)) {
        out.append(s, done, at - done).append(to);
        done = at + from.size();
    }
    // With no match, s is left as it is and nothing is copied.
    if (done == 0) return;
    out.append(s, done);
    s = std::move(out);
}

// Characters, not bytes: a prefix in Cyrillic is five letters in a 1251 file as in UTF-8.
size_t characterCount(std::string_view utf8) {
    size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx).
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::optional<ResourceString> splitLine(std::string line) {
    // Example: "00001_Probe_probe_nolink='No link'#13#10'to the panel'" loses the quote after "="
    // and the last one, so its text is "No link'#13#10'to the panel".
    replaceAll(line, "='", "=");
    if (line.ends_with('\'')) line.pop_back();
    const size_t firstSep = line.find('_');
    if (firstSep == std::string::npos || characterCount(line.substr(0, firstSep)) != 5)
        return std::nullopt;
    const size_t eq = line.find('=');
    const size_t sep = line.find('_', firstSep + 1);
    // A second "_" after the "=" would make the module reach past it. So "00001_Mod=x_y" (first
    // "_" at 5, "=" at 9, next "_" at 11) is rejected.
    if (eq == std::string::npos || sep == std::string::npos || sep > eq) return std::nullopt;
    ResourceString rs{line.substr(firstSep + 1, sep - firstSep - 1),
                      line.substr(sep + 1, eq - sep - 1), line.substr(eq + 1)};
    if (rs.name.empty() || rs.text.empty()) return std::nullopt;
    replaceAll(rs.text, "#13", "\r");
    replaceAll(rs.text, "#10", "\n");
    replaceAll(rs.text, "#9", "\t");
    return rs;
}

}  // namespace

ResourceStrings ResourceStrings::parse(std::string_view text) {
    ResourceStrings out;
    bool inSection = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!inSection) {
            // Any line that merely contains the marker starts the section, and that line itself is
            // not parsed as an entry.
            inSection = line.find("[ResourceStrings]") != std::string_view::npos;
            continue;
        }
        line = trimLine(line);
        if (line.empty()) continue;
        // The first line starting with "[" ends parsing, so a later [ResourceStrings] section is
        // never read.
        if (line.front() == '[') break;
        if (auto rs = splitLine(std::string(line))) out.entries_.push_back(std::move(*rs));
    }
    return out;
}

std::optional<std::string> ResourceStrings::find(std::string_view name) const {
    // Searching from the back makes the last of several lines for one name win.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (sameAscii(it->name, name)) return it->text;
    return std::nullopt;
}

std::optional<std::string> ResourceStrings::find(std::string_view module,
                                                 std::string_view name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (sameAscii(it->module, module) && sameAscii(it->name, name)) return it->text;
    return std::nullopt;
}

}  // namespace zaltor::i18n
