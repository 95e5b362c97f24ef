/*
 * Reads a panel's whole configuration into a record buffer, one command per item, in a fixed
 * order: every poll-order slot, then the last polled zone, then two key commands and the quarter
 * rows of each user, then three commands for each zone up to that count. Reading sends each
 * command through runStep, turns each reply into a command record and appends it. It keeps the
 * result that ended the run in end_, which run then returns. readPanel empties the buffer, runs a
 * fresh Reading under guardSequence and turns the result into a byte count or -1.
 */
#include "zaltor/config/sequences/ReadSequence.h"

#include <algorithm>
#include <initializer_list>

#include "zaltor/config/ConfigImage.h"
#include "zaltor/config/sequences/SequenceStep.h"
#include "zaltor/config/sequences/SequenceTexts.h"

namespace zaltor {
namespace {

using namespace sequence_texts;

class Reading {
public:
    Reading(shell::EngineContext &ctx, shell::PanelConnection &connection, RecordBuffer &buffer)
        : ctx_(ctx), connection_(connection), buffer_(buffer) {}

    // The flag is tested only by steps built with checksFlag true. A flag cleared during an
    // unchecked step takes effect at the next checked step, or at the final test in run.
    SequenceResult run() {
        for (int i = 1; i <= kPollSlots; ++i)
            if (!read(true, 91, {uint8_t(i)},
                      {i, current(SERV_RS_ReadingBlock), numbered(SERV_RS_ReadBlockError, i),
                       current(SERV_RS_ReadBlockFailed), "Порядок опроса"}))
                return end_;

        const std::string zoneCountError = current(SERV_RS_ReadZoneCountFailed);
        if (!read(true, 93, {},
                  {kPollSlots + 1, current(SERV_RS_ReadingZoneCount), zoneCountError, zoneCountError,
                   "Последняя опр. зона"}))
            return end_;
        // The first data byte of the zone-count reply sets how many zones the last loop reads. A 0
        // reads none, and being one byte it cannot pass 255.
        const int zoneCount = reply_.data[0];

        for (int u = 0; u < ConfigImage::kUsers; ++u) {
            const auto user = static_cast<uint8_t>(u);
            for (const uint8_t kind : {0, 1}) {
                // The first key command of a user number carries the flag check.
                if (!read(kind == 0, 12, {kind, user},
                          {u, current(SERV_RS_ReadingKey), numbered(SERV_RS_ReadKeyError, u),
                           current(SERV_RS_ReadKeyFailed), "Иноформация о ключе"},
                          user))
                    return end_;
            }
            // Quarter rows are read with no flag test, so an abort during them is noticed at the
            // next user's first key command.
            for (int q = 0; q < ConfigImage::kQuarters; ++q)
                if (!read(false, 85, {user, uint8_t(q)},
                          {u, current(SERV_RS_ReadingKeySections), withNumber(SERV_RS_ReadKeySectionsError, u),
                           current(SERV_RS_ReadKeySectionsFailed), "Информация о ключе (разделы)"}))
                    return end_;
        }

        for (int z = 1; z <= zoneCount; ++z) {
            const auto zone = static_cast<uint8_t>(z);
            // The || chain stops at the first read that fails, so the later commands of that zone
            // are never sent.
            if (!read(true, 81, {zone},
                      {z, current(SERV_RS_ReadingZone), numbered(SERV_RS_ReadZoneError, z),
                       current(SERV_RS_ReadZoneFailed), "Иноформация о зоне"}) ||
                !read(false, 104, {0, zone},
                      {z, current(SERV_RS_ReadingSetDelay), numbered(SERV_RS_ReadSetDelayError, z),
                       current(SERV_RS_ReadSetDelayFailed), "Иноф. о зоне - отлож. постановка"}) ||
                !read(false, 104, {1, zone},
                      {z, current(SERV_RS_ReadingAlarmDelay), numbered(SERV_RS_ReadAlarmDelayError, z),
                       current(SERV_RS_ReadAlarmDelayFailed), "Иноф. о зоне - отложенное срабатывание"}))
                return end_;
        }
        // Every read went through, yet the flag may have been cleared during an unchecked step
        // after the last test; such a run is reported as Aborted, not Completed.
        return ctx_.state.operation ? SequenceResult::Completed : SequenceResult::Aborted;
    }

private:
    // One command and its record; a key reply is stored with six data bytes and the user in d5.
    bool read(bool checksFlag, uint16_t code, std::initializer_list<uint8_t> params, shell::StepTexts texts,
              std::optional<uint8_t> keyUser = std::nullopt) {
        // The parameters fill the command's params from index 0, and count says how many of them
        // are sent.
        PlannedStep step{{}, std::move(texts), checksFlag};
        step.command.code = code;
        std::copy(params.begin(), params.end(), step.command.params.begin());
        step.command.count = static_cast<uint16_t>(params.size());
        // reply_ is shared by every read, so it holds only the newest reply when toCommandRecord
        // copies it.
        if (const auto end = runStep(ctx_, connection_, step, reply_)) {
            end_ = *end;
            return false;
        }
        CommandRecord record = toCommandRecord(reply_);
        if (keyUser) {
            record.dataCount = 6;
            record.data[5] = *keyUser;
        }
        // A full buffer drops the record; a reading's at most 2 352 records never fill it.
        (void)buffer_.append(record);
        return true;
    }

    shell::EngineContext &ctx_;
    shell::PanelConnection &connection_;
    RecordBuffer &buffer_;
    LintraEventRecord reply_{};
    // Stays Failed until a read ends the sequence; run returns it only after such a read has set
    // it.
    SequenceResult end_ = SequenceResult::Failed;
};

}  // namespace

int readPanel(shell::EngineContext &ctx, shell::PanelConnection &connection, RecordBuffer &buffer) {
    buffer.clear();
    const SequenceResult result =
        guardSequence(ctx, connection, [&] { return Reading(ctx, connection, buffer).run(); });
    // -1 covers a failed, aborted or raised read alike; the buffer keeps whatever records were
    // appended before the end.
    return result == SequenceResult::Completed ? static_cast<int>(buffer.byteCount()) : -1;
}

}  // namespace zaltor
