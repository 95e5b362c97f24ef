/*
 * Runs one batch operation on a panel. runBatch opens the site database named by the alias, checks
 * in ctab that the number is an M50 panel and that its connection row fits, then hands the work to
 * a local Batch. A Batch shares one engine context and one PanelConnection across its steps, so
 * their order is fixed: ReadFile (only with --load, before any connection), then Connect, then one
 * of Save, Load, Diff or Write. Write with --verify reconnects and audits the panel against the
 * image it sent.
 */
#include "zaltor/app/BatchRun.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "zaltor/config/ConfigFile.h"
#include "zaltor/config/sequences/SavePanelToFile.h"
#include "zaltor/config/sequences/WriteFromDatabase.h"
#include "zaltor/config/sequences/WriteOperations.h"
#include "zaltor/app/BatchTexts.h"
#include "zaltor/app/PanelAudit.h"
#include "zaltor/shell/connect/CloseConnection.h"
#include "zaltor/shell/connect/ConnectByTable.h"
#include "zaltor/shell/db/SiteDatabase.h"

namespace zaltor::app {

using namespace zaltor::shell;
namespace {

// Three answers, so that a failed query is reported as a database fault and never taken for a
// panel that is not an M50.
enum class PanelCheck { M50, NotM50, DatabaseError };

// Counts the ctab rows with number n and the M50 ctype literal. A prepare or exec that fails, or a
// missing result row, gives DatabaseError.
PanelCheck CheckPanel(const QSqlDatabase &db, int panel) {
    QSqlQuery query(db);
    if (!query.prepare(QString::fromUtf8("select count(*) cnt from ctab where n=:n and ctype='Пульт M50'")))
        return PanelCheck::DatabaseError;
    query.bindValue(":n", panel);
    if (!query.exec() || !query.next()) return PanelCheck::DatabaseError;
    return query.value("cnt").toInt() != 0 ? PanelCheck::M50 : PanelCheck::NotM50;
}

// DatabaseError gives Database, Completed gives Done, and every other result gives Failed.
ExitStatus Outcome(SequenceResult result) {
    if (result == SequenceResult::DatabaseError) return ExitStatus::Database;
    return result == SequenceResult::Completed ? ExitStatus::Done : ExitStatus::Failed;
}

class Batch {
public:
    Batch(const CommandLine &command, BatchEnvironment &env, const QSqlDatabase &db)
        : command_(command), env_(env), db_(db),
          ctx_{env.calls, env.ui, env.clock, env.state, env.log, env.params, nullptr} {}

    // Connected to the panel, or the status that ends the run.
    ExitStatus Connect() {
        // The connect result becomes the operation flag. The connection is also closed on the
        // failure path, so the caller has nothing to release.
        env_.state.operation = connectByTable(ctx_, db_, command_.panel, 0, nullptr, connection_);
        if (env_.state.operation) return ExitStatus::Done;
        env_.ui.showMessage(i18n::text(batch_texts::START_NoPanelConnection), kMessageCaption, MessageIcon::Information);
        closeConnection(ctx_, connection_);
        return ExitStatus::NoConnection;
    }

    ExitStatus Write() {
        ConfigImage image;
        // Verify later compares the panel against the image this write fills. A write that does
        // not end Done, or a run without --verify, stops here.
        const ExitStatus written = Outcome(writeFromDatabase(ctx_, connection_, db_, command_.panel, image));
        if (written != ExitStatus::Done || !command_.verify) return written;
        return Verify(image);
    }

    // The read-only audit: nothing but the read sequence goes to the panel.
    ExitStatus Diff() {
        ConfigImage image;
        if (const auto end = buildPanelImage(ctx_, connection_, db_, command_.panel, image)) return Outcome(*end);
        return auditPanel(ctx_, connection_, image, AuditKind::Diff);
    }

    ExitStatus Save() {
        RecordBuffer buffer;
        // saveFile is dereferenced unchecked because runBatch calls Save only when it is set. The
        // connection is closed whatever the result.
        const SequenceResult result = savePanelToFile(ctx_, connection_, buffer, *command_.saveFile);
        closeConnection(ctx_, connection_);
        return Outcome(result);
    }

    // Before connecting: a file that must not be written never reaches the panel.
    ExitStatus ReadFile() {
        // The records stay in records_ so that Load can send them after connecting. An empty
        // refusal means the file may be written.
        const ConfigFileLoad load = loadConfigFile(*command_.loadFile, records_);
        const std::string refusal = loadWriteRefusal(load, command_.force);
        if (refusal.empty()) return ExitStatus::Done;
        std::string text = i18n::format(batch_texts::START_FileRefused, {*command_.loadFile, refusal});
        // Only a file that parsed gets the --force hint, with load.recordsBuilt filling %1.
        if (load.ok) text += "\n" + i18n::format(batch_texts::START_ForceWrites, {std::to_string(load.recordsBuilt)});
        env_.ui.showMessage(text, kMessageCaption, MessageIcon::Information);
        return ExitStatus::Failed;
    }

    ExitStatus Load() {
        ConfigImage image;
        const SequenceResult result = writeFromRecords(ctx_, connection_, records_, image);
        closeConnection(ctx_, connection_);
        return Outcome(result);
    }

private:
    // The write closed its connection: the panel is connected again and read back.
    ExitStatus Verify(const ConfigImage &written) {
        env_.state.operation = true;
        if (const ExitStatus connected = Connect(); connected != ExitStatus::Done) return connected;
        return auditPanel(ctx_, connection_, written, AuditKind::Verify);
    }

    // Command, environment and database are held by reference, so a Batch must not outlive the
    // runBatch call that made it.
    const CommandLine &command_;
    BatchEnvironment &env_;
    const QSqlDatabase &db_;
    EngineContext ctx_;
    PanelConnection connection_;
    RecordBuffer records_;  // --load: the file's records
};

}  // namespace

ExitStatus runBatch(const CommandLine &command, BatchEnvironment &env) {
    env.state.batchMode = true;
    TSiteDatabaseError error;
    std::optional<TSiteDatabase> site = OpenSiteDatabase(*command.alias, &error);
    if (!site) {
        // The reason names the alias already.
        env.ui.showMessage(error.text, kMessageCaption, MessageIcon::Information);
        return ExitStatus::Database;
    }
    ExitStatus status = ExitStatus::Done;
    {
        // db comes from site and is declared after it, so on every return it is destroyed first.
        const QSqlDatabase db = site->database();
        switch (CheckPanel(db, command.panel)) {
        case PanelCheck::DatabaseError:
            env.ui.showMessage("The site database cannot be queried: " + db.lastError().text().toStdString(),
                               kMessageCaption, MessageIcon::Information);
            return ExitStatus::Database;
        case PanelCheck::NotM50:
            env.ui.showMessage(i18n::format(batch_texts::START_NotM50Panel, {std::to_string(command.panel)}),
                               kMessageCaption, MessageIcon::Information);
            return ExitStatus::NotM50Panel;
        case PanelCheck::M50:
            break;
        }
        // A row that does not fit the connection stops here, as a value of the database.
        if (std::string problem; !findPanelConnection(db, command.panel, &problem) && !problem.empty()) {
            env.ui.showMessage(problem, kErrorCaption, MessageIcon::Error);
            return ExitStatus::Database;
        }
        Batch batch(command, env, db);
        if (command.loadFile && (status = batch.ReadFile()) != ExitStatus::Done) return status;
        status = batch.Connect();
        if (status != ExitStatus::Done) return status;
        env.ui.showIndicator();
        // When options combine, --save wins over --load, which wins over --diff. With none of them
        // the panel is written.
        status = command.saveFile ? batch.Save()
                 : command.loadFile ? batch.Load()
                 : command.diff     ? batch.Diff()
                                    : batch.Write();
        env.ui.hideIndicator();
    }
    return status;
}

}  // namespace zaltor::app
