// ncx-sim: a simulated NCX network controller on a pseudo-terminal, a tty device or loopback TCP.
#include "sim/ncx/NcxResponder.h"
#include "sim/ncxsim/NcxOptions.h"
#include "sim/serve/SimMain.h"

int main(int argc, char **argv) {
    using namespace sim;
    constexpr const char *kProgram = "ncx-sim";
    // argv[0] is skipped, so only the arguments reach the parser.
    auto parsed = parseNcxOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Any status here ends the program before serving; past this point parsed.options is
    // dereferenced.
    if (auto status = endBeforeServing(kProgram, parsed, ncxUsage())) return *status;
    const NcxOptions &o = *parsed.options;
    NcxEquipment equipment;
    uint64_t nowMs = SimServer::nowMs();
    // Every slot is installed with the same clock reading, so all the equipment starts from one
    // time.
    for (const SlotEquipmentOption &wanted : o.equipment) equipment.install(wanted, localNow(), nowMs);
    NcxController controller(o.controller, equipmentLines(equipment));
    std::string lines = equipment.describe();
    std::string what = "NCX controller, version " + o.controller.versionText +
                       (o.controller.password.empty() ? ", no password" : ", with a password") +
                       (lines.empty() ? ", no line equipment" : ", lines " + lines);
    // The factory captures controller and equipment by reference; both live in main's frame for as
    // long as runSimulator runs.
    return runSimulator(kProgram, o, what, [&controller, &equipment](SimServer &server) {
        return std::make_unique<NcxResponder>(controller, equipment, server);
    });
}
