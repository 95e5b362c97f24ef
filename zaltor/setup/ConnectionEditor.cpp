// The entry in the window's parameter editor and back.
#include <QString>
#include <algorithm>
#include <charconv>
#include <optional>

#include "zaltor/setup/Connection.h"

namespace zaltor::setup {
namespace {

// Trims spaces and tabs at both ends and allows one leading '+', which from_chars would refuse.
// The whole remainder must then parse as an int32. For example, " +42 " gives 42, while "4x",
// "++1", "" and "99999999999" give nullopt.
std::optional<int32_t> integerValue(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The keys are looked up in the language they were shown in: the current one.
const std::string *valueOf(const std::vector<EditorRow> &rows, const i18n::TNamedText &key) {
    // The key is matched as the current language shows it. If the language changes between
    // toEditor and fromEditor, the row is not found.
    const std::string_view shown = i18n::text(key);
    // When two rows share a key, the first one is used.
    const auto row = std::find_if(rows.begin(), rows.end(), [shown](const EditorRow &r) { return r.key == shown; });
    return row == rows.end() ? nullptr : &row->value;
}

// Converts to a QString so that the case-insensitive comparison also folds non-ASCII letters.
QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::vector<EditorRow> TConnection::toEditor() const {
    // Every row is read-only while connected; the line row is always read-only.
    const bool locked = connected;
    const auto shown = [](const i18n::TNamedText &named) { return std::string(i18n::text(named)); };
    // The kind row offers both kind texts as its pick list.
    return {
        {shown(texts::key_Kind), std::string(kindText()), locked, {shown(texts::val_ViaNcx), shown(texts::val_Local)}},
        {shown(texts::key_Host), host, locked, {}},
        {shown(texts::key_NetworkPort), networkPort, locked, {}},
        {shown(texts::key_Password), password, locked, {}},
        {shown(texts::key_Port), std::to_string(portNumber), locked, {}},
        {shown(texts::key_Address), std::to_string(address), locked, {}},
        {shown(texts::key_Line), std::to_string(line), true, {}},
    };
}

// All six rows are looked up before anything is assigned, so a missing row leaves the entry wholly
// unchanged.
bool TConnection::fromEditor(const std::vector<EditorRow> &rows) {
    const std::string *kind = valueOf(rows, texts::key_Kind);
    const std::string *newHost = valueOf(rows, texts::key_Host);
    const std::string *newNetworkPort = valueOf(rows, texts::key_NetworkPort);
    const std::string *newPassword = valueOf(rows, texts::key_Password);
    const std::string *port = valueOf(rows, texts::key_Port);
    const std::string *newAddress = valueOf(rows, texts::key_Address);
    if (!kind || !newHost || !newNetworkPort || !newPassword || !port || !newAddress) return false;

    // The kind as shown: the current language's text, letter case ignored.
    viaNcx = qtText(*kind).compare(qtText(i18n::text(texts::val_ViaNcx)), Qt::CaseInsensitive) == 0;
    host = *newHost;
    networkPort = *newNetworkPort;
    password = *newPassword;
    // A port that is not a number becomes 1; a negative number is kept as typed.
    portNumber = integerValue(*port).value_or(1);
    // A number that no 16-bit address holds is no address either.
    const std::optional<int32_t> typed = integerValue(*newAddress);
    // For example, "70000" and "-1" both become 1, while "65535" is kept.
    address = typed && *typed >= 0 && *typed <= UINT16_MAX ? static_cast<uint16_t>(*typed) : 1;
    return true;
}

}  // namespace zaltor::setup
