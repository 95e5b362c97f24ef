/*
 * Keeps one translation table behind an atomic pointer. installTexts builds a fresh table from a
 * file's resource strings and publishes it. text looks the name up in whatever table is current
 * and falls back to the built-in text, and format substitutes %1 to %9 into that result. Published
 * tables are kept until the process ends, so views returned by text stay valid across later
 * installs and restores.
 */
#include "zaltor/i18n/NamedText.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "zaltor/i18n/ResourceStrings.h"

namespace zaltor::i18n {
namespace {

using Translations = std::unordered_map<std::string_view, std::string>;

// Null means no translations are installed, so text returns each built-in text.
std::atomic<const Translations *> current{nullptr};

// A reader may still hold a view into a replaced table, so tables live as long as the process;
// they are replaced at start-up and by tests, a handful of times.
void publish(std::unique_ptr<Translations> table) {
    static std::mutex guard;
    static std::vector<std::unique_ptr<Translations>> kept;
    const std::lock_guard lock(guard);
    // The release store pairs with the acquire load in text, so a reader that sees the pointer
    // also sees the filled table.
    current.store(table.get(), std::memory_order_release);
    if (table) kept.push_back(std::move(table));
}

}  // namespace

std::string_view text(const TNamedText &named) {
    if (const Translations *table = current.load(std::memory_order_acquire)) {
        const auto it = table->find(named.name);
        if (it != table->end()) return it->second;
    }
    return named.builtIn;
}

std::string format(const TNamedText &named, std::initializer_list<std::string_view> args) {
    const std::string_view pattern = text(named);
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // "%1" is index 0. Only one digit is read, so "%12" is argument 0 followed by "2".
            const size_t index = size_t(pattern[i + 1] - '1');
            if (index < args.size()) {
                out += args.begin()[index];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void installTexts(std::span<const TNamedText *const> names, const ResourceStrings &strings) {
    auto table = std::make_unique<Translations>();
    for (const TNamedText *named : names)
        if (std::optional<std::string> translated = strings.find(named->name))
            table->insert_or_assign(named->name, std::move(*translated));
    // A file that translates none of the names publishes null, the same as restoring the built-in
    // texts.
    publish(table->empty() ? nullptr : std::move(table));
}

void restoreBuiltInTexts() { publish(nullptr); }

}  // namespace zaltor::i18n
