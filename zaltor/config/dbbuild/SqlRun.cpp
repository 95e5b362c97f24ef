/*
 * Wraps QSqlQuery preparation, execution, row fetching and column lookup so that each failure
 * throws a DbError carrying the statement text and the database's reason, or the name of the
 * missing column.
 */
#include "zaltor/config/dbbuild/SqlRun.h"

#include "zaltor/config/dbbuild/DbBuildTexts.h"

#include <QSqlError>
#include <QSqlRecord>

namespace zaltor::dbbuild {
namespace {

[[noreturn]] void fail(const QString &statement, const QSqlError &error) {
    throw DbError{QString::fromStdString(
        i18n::format(texts::SERV_RS_QueryFailed, {statement.toStdString(), error.text().toStdString()}))};
}

}  // namespace

QSqlQuery prepared(const QSqlDatabase &db, const char *statement) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromUtf8(statement))) fail(QString::fromUtf8(statement), query.lastError());
    return query;
}

void execute(QSqlQuery &query) {
    if (!query.exec()) fail(query.lastQuery(), query.lastError());
}

void checkEnd(const QSqlQuery &query) {
    if (query.lastError().isValid()) fail(query.lastQuery(), query.lastError());
}

// QSqlQuery::value returns an invalid QVariant for an unknown column name; the record lookup turns
// a missing column into an error that names it instead.
QVariant field(const QSqlQuery &row, const QString &column) {
    if (row.record().indexOf(column) < 0)
        throw DbError{QString::fromStdString(i18n::format(texts::SERV_RS_FieldMissing, {column.toStdString()}))};
    return row.value(column);
}

}  // namespace zaltor::dbbuild
