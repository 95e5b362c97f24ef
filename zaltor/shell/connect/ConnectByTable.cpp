/*
 * Finds a panel's connection values in the site database and then opens it. The CTAB row gives
 * port, line and address, each checked against its range. When the parent row's CTYPE is ZIDI50,
 * ethernetadtab supplies host and service port. All three queries share one `failed` flag, so a
 * database error in any of them discards the result.
 */
#include "zaltor/shell/connect/ConnectByTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "zaltor/shell/connect/EngineTexts.h"

namespace zaltor::shell {
namespace {

// The row of the one-parameter query, or nullopt; a database error is reported as `failed`.
std::optional<QSqlQuery> firstRow(const QSqlDatabase &db, const char *sql, const QVariant &n, bool &failed) {
    QSqlQuery query(db);
    if (!query.prepare(QString::fromUtf8(sql))) {
        failed = true;
        return std::nullopt;
    }
    query.bindValue(QStringLiteral(":n"), n);
    if (!query.exec()) {
        failed = true;
        return std::nullopt;
    }
    // No row is not a failure: a missing parent or ethernetadtab row leaves `failed` false and
    // only skips the network values.
    if (!query.next()) return std::nullopt;
    return query;
}

// A value of the panel's row must fit what the connection carries: cut to fit, it would open
// another port or address another panel. Null reads as 0.
struct RowField {
    const char *column;
    int64_t min, max;
};
constexpr RowField kPort{"PORT", 0, 255};  // "COM" + PORT, or the controller's line slot + 1
constexpr RowField kLine{"LINE", 0, 255};
constexpr RowField kAddr{"ADDR", -65535, 0};  // panels store their address negated

std::optional<int> fieldWithin(const QSqlQuery &row, const RowField &field, int panelNumber, std::string *problem) {
    const QVariant value = row.value(QString::fromUtf8(field.column));
    bool ok = true;
    // Text that is not a number clears `ok`, so it is reported out of range rather than read as 0.
    const qlonglong n = value.isNull() ? 0 : value.toLongLong(&ok);
    if (ok && n >= field.min && n <= field.max) return static_cast<int>(n);
    // Only the first 40 characters of the value are shown, so a long text cannot swamp the message
    // box.
    if (problem)
        *problem = i18n::format(engine_texts::SERV_RS_PanelFieldOutOfRange,
                                {std::to_string(panelNumber), field.column, value.toString().left(40).toStdString(),
                                 std::to_string(field.min), std::to_string(field.max)});
    return std::nullopt;
}

}  // namespace

std::optional<PanelConnection> findPanelConnection(const QSqlDatabase &db, int panelNumber, std::string *problem) {
    constexpr const char *kCtab = "select * from ctab where n=:n";
    bool failed = false;
    const auto panel = firstRow(db, kCtab, panelNumber, failed);
    if (!panel) return std::nullopt;

    const auto port = fieldWithin(*panel, kPort, panelNumber, problem);
    // Each check runs only if the previous field passed, so `problem` names the first bad field
    // alone.
    const auto line = port ? fieldWithin(*panel, kLine, panelNumber, problem) : std::nullopt;
    const auto addr = line ? fieldWithin(*panel, kAddr, panelNumber, problem) : std::nullopt;
    if (!addr) return std::nullopt;
    PanelConnection c;
    c.portNumber = *port;
    // Stored negated, so ADDR=-12 gives address 12; ADDR=5 already failed its -65535..0 range.
    c.address = -*addr;
    c.line = *line;
    // PARENT is bound as it was read, both to the parent's CTAB query and to the ethernetadtab
    // query.
    const QVariant parentNumber = panel->value(QStringLiteral("PARENT"));

    const auto parent = firstRow(db, kCtab, parentNumber, failed);
    if (parent && parent->value(QStringLiteral("CTYPE")).toString() == QStringLiteral("ZIDI50")) {
        if (const auto net = firstRow(db, "select * from ethernetadtab where cn=:n", parentNumber, failed)) {
            c.host = net->value(QStringLiteral("IPADDR")).toString().toStdString();
            c.networkPort = net->value(QStringLiteral("SERVNAME")).toString().toStdString();
        }
    }
    // Checked only after every query, so an error in the parent lookup drops a row that was
    // otherwise valid; `problem` stays empty in that case.
    if (failed) return std::nullopt;
    return c;
}

bool connectByTable(EngineContext &ctx, const QSqlDatabase &db, int panelNumber, intptr_t window, IProgressBar *bar,
                    PanelConnection &connection) {
    // Reset first, so after a failed lookup the caller sees no values left from an earlier
    // connection.
    connection = PanelConnection{};
    std::string problem;
    const auto found = findPanelConnection(db, panelNumber, &problem);
    if (!found) {
        // An empty problem means no row or a database error; nothing is shown for those here.
        if (!problem.empty()) ctx.ui.showMessage(problem, kErrorCaption, MessageIcon::Error);
        return false;
    }
    // Assigned before connecting, so the caller can close whatever connectByValues opened even
    // when it fails.
    connection = *found;
    return connectByValues(ctx, connection, window, bar);
}

}  // namespace zaltor::shell
