#pragma once
// What differs between the configuration a panel should hold (written into it, or built from the
// site database) and the one read back from it, one line per difference, for an engineer
// checking a write or auditing a panel.
#include <string>
#include <vector>

#include "zaltor/config/ConfigImage.h"

namespace zaltor {

struct ImageComparison {
    // Such as "зона 17: grd 03 в базе данных, 01 в панели"; empty when the panel holds the image.
    std::vector<std::string> differences;
    // What the write sends but the read cannot return, one line per table.
    std::vector<std::string> notChecked;
};

// Only what the write sends is compared: the blocks by address and by the type code the panel
// keeps, the zone count cut to what the write sends, zones by their number (the last slot
// with a number wins, as on the panel), cards, passwords but user 0's, and sections by the bytes
// their commands carry.
ImageComparison compareWithPanel(const ConfigImage &expected, const ConfigImage &panel);

}  // namespace zaltor
