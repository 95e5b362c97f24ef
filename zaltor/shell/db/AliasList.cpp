/*
 * Builds the list of database aliases from profile files. aliasFiles chooses which files to read,
 * TAliasList::load reads them in order, and add turns each section of a file into an entry. A name
 * already defined by an earlier file keeps that file's entry whole, and later sections of the same
 * name, as matched by tessel::sameName, are skipped. A relative Path= is resolved against the
 * directory of the file that holds it.
 */
#include "zaltor/shell/db/AliasList.h"

#include <cstdlib>
#include <filesystem>

#include "platform/KeyName.h"
#include "platform/LockedFile.h"
#include "platform/Profile.h"

namespace zaltor::shell {
namespace {

// A variable that is set but empty counts as unset, so the fallback applies.
std::string envOr(const char *name, const std::string &fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// A relative Path= means beside the aliases.ini, not wherever the program was started.
std::string absoluteBeside(const std::string &path, const std::string &file) {
    if (path.empty()) return path;
    const std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    // For example, Path=../shared/site.sqlite in /srv/tessel/aliases.ini gives
    // /srv/shared/site.sqlite after lexical normalisation.
    return (std::filesystem::absolute(file).parent_path() / p).lexically_normal().string();
}

}  // namespace

std::vector<std::string> aliasFiles() {
    // A non-empty TESSEL_ALIASES names the only file read. Otherwise the user file comes first,
    // under XDG_CONFIG_HOME, then HOME/.config, then ./.config, and the machine file follows it.
    if (const char *named = std::getenv("TESSEL_ALIASES"); named && *named) return {named};
    const std::string config = envOr("XDG_CONFIG_HOME", envOr("HOME", ".") + "/.config");
    return {config + "/tessel/aliases.ini", "/etc/tessel/aliases.ini"};
}

TAliasList TAliasList::load(const std::vector<std::string> &files) {
    TAliasList list;
    for (const auto &file : files) {
        std::string text;
        tessel::readFile(file, text);  // a missing or unreadable file adds no alias
        // Every file tried is recorded, even one that yielded no text, so files() lists each of
        // them.
        list.add(text, file);
    }
    return list;
}

void TAliasList::add(std::string_view text, const std::string &file) {
    files_.push_back(file);
    const auto profile = tessel::Profile::parse(text);
    for (const auto &section : profile.sectionNames()) {
        // A section with an empty name or a backslash is skipped, and so is one whose name find
        // already knows, which keeps the earlier definition.
        if (section.empty() || section.find('\\') != std::string::npos || find(section)) continue;
        entries_.push_back(TAliasEntry{
            .name = section,
            .driver = profile.value(section, "Driver", ""),
            .path = absoluteBeside(profile.value(section, "Path", ""), file),
            .server = profile.value(section, "Server", ""),
            .database = profile.value(section, "Database", ""),
            .file = file,
        });
    }
}

std::vector<std::string> TAliasList::names() const {
    std::vector<std::string> names;
    for (const auto &entry : entries_) names.push_back(entry.name);
    return names;
}

std::optional<TAliasEntry> TAliasList::find(std::string_view alias) const {
    for (const auto &entry : entries_)
        if (tessel::sameName(entry.name, alias)) return entry;
    return std::nullopt;
}

}  // namespace zaltor::shell
