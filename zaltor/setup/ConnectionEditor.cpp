// The entry in the window's parameter editor and back.
#include <QString>
#include <algorithm>
#include <charconv>
#include <optional>

#include "zaltor/setup/Connection.h"

namespace zaltor::setup {
namespace {

constexpr std::string_view kKind = "тип";
constexpr std::string_view kHost = "хост";
constexpr std::string_view kNetworkPort = "сетевой порт";
constexpr std::string_view kPassword = "пароль";
constexpr std::string_view kPort = "порт COM";
constexpr std::string_view kAddress = "адрес";
constexpr std::string_view kLine = "линия";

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

const std::string *valueOf(const std::vector<EditorRow> &rows, std::string_view key) {
    const auto row = std::find_if(rows.begin(), rows.end(), [key](const EditorRow &r) { return r.key == key; });
    return row == rows.end() ? nullptr : &row->value;
}

QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::vector<EditorRow> TConnection::toEditor() const {
    const bool locked = connected;
    return {
        {std::string(kKind), std::string(kindText()), locked, {std::string(kViaNcxText), std::string(kLocalText)}},
        {std::string(kHost), host, locked, {}},
        {std::string(kNetworkPort), networkPort, locked, {}},
        {std::string(kPassword), password, locked, {}},
        {std::string(kPort), std::to_string(portNumber), locked, {}},
        {std::string(kAddress), std::to_string(address), locked, {}},
        {std::string(kLine), std::to_string(line), true, {}},
    };
}

bool TConnection::fromEditor(const std::vector<EditorRow> &rows) {
    const std::string *kind = valueOf(rows, kKind);
    const std::string *newHost = valueOf(rows, kHost);
    const std::string *newNetworkPort = valueOf(rows, kNetworkPort);
    const std::string *newPassword = valueOf(rows, kPassword);
    const std::string *port = valueOf(rows, kPort);
    const std::string *newAddress = valueOf(rows, kAddress);
    if (!kind || !newHost || !newNetworkPort || !newPassword || !port || !newAddress) return false;

    viaNcx = qtText(*kind).compare(qtText(kViaNcxText), Qt::CaseInsensitive) == 0;
    host = *newHost;
    networkPort = *newNetworkPort;
    password = *newPassword;
    portNumber = integerValue(*port).value_or(1);
    // A number that no 16-bit address holds is no address either.
    const std::optional<int32_t> typed = integerValue(*newAddress);
    address = typed && *typed >= 0 && *typed <= UINT16_MAX ? static_cast<uint16_t>(*typed) : 1;
    return true;
}

}  // namespace zaltor::setup
