#pragma once
// The keys of a class's section: property paths relative to the form, data module or frame,
// such as "Label1.Caption" or "DBGridPanels.Columns(2).Title.Caption". Whether an element is a
// property or a child component is for the translator to find out on the object itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zaltor::i18n {

struct PathElement {
    std::string name;
    std::optional<int> index;  // Columns(2): the item of a collection property
    bool operator==(const PathElement &) const = default;
};

// nullopt when the path cannot resolve on any object: an empty element, a name that is no
// identifier, an index that is not a decimal number within int, or text after the ")".
// Blanks around elements are dropped.
std::optional<std::vector<PathElement>> splitPropertyPath(std::string_view path);

// A path whose last element is "Strings" (in any case) sets a whole list, from a value read
// with decodeStrings.
bool isStringsPath(std::string_view path);

}  // namespace zaltor::i18n
