#pragma once
// Running the build's statements. Whatever fails stops the build with the statement and the
// database's reason: a table that cannot be read is never taken for one without rows, or a
// panel would be written with its cards, passwords or sections blank.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zaltor::dbbuild {

struct DbError {
    QString text;
};

// Forward only, prepared; DbError when the database refuses the statement.
QSqlQuery prepared(const QSqlDatabase &db, const char *statement);
void execute(QSqlQuery &query);
// After next() answered false: a row that could not be fetched is an error, not the end.
void checkEnd(const QSqlQuery &query);
// The column of the current row; DbError when the row has no such column.
QVariant field(const QSqlQuery &row, const QString &column);

}  // namespace zaltor::dbbuild
