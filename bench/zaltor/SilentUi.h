#pragma once
// A user interface for the benches: nobody watches, so showing anything would be the bench's
// cost, not the measured one's.
#include "zaltor/shell/connect/EngineUi.h"

namespace bench {

class SilentUi final : public zaltor::shell::IEngineUi {
public:
    void showMessage(std::string_view, std::string_view, zaltor::shell::MessageIcon) override {}
    void showIndicator() override {}
    void hideIndicator() override {}
    void progress(int, std::string_view) override {}
    void processEvents() override {}
    bool askYesNo(std::string_view, std::string_view) override { return false; }
};

}  // namespace bench
