#pragma once
// A progress bar of a window as the engine advances it.
#include <QProgressBar>

#include "zaltor/shell/connect/EngineUi.h"

namespace zaltor::windows {

class TGaugeBar final : public shell::IProgressBar {
public:
    explicit TGaugeBar(QProgressBar &bar) : bar_(bar) {}
    void setRange(int min, int max) override { bar_.setRange(min, max); }
    void setPosition(int position) override { bar_.setValue(position); }
    void step() override { bar_.setValue(std::min(bar_.value() + 1, bar_.maximum())); }

private:
    QProgressBar &bar_;
};

}  // namespace zaltor::windows
