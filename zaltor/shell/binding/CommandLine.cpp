/*
 * Turns the program's arguments into a CommandLine and supplies the usage text and panel-number
 * parsing it relies on. parseCommandLine first sorts every argument into options and positionals,
 * keeping only the first problem, then settles the mode in a fixed order: help, version, that
 * problem, too many positionals, batch options without ALIAS and N, --diff mixed with others, and
 * finally the panel number. Every refusal goes through ending, so it carries none of the parsed
 * flags.
 */
#include "zaltor/shell/binding/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

namespace zaltor::shell {

namespace {

// A command line that ends the program at once: nothing else of it is kept.
CommandLine ending(StartMode mode, std::string problem = {}) {
    CommandLine line;
    line.mode = mode;
    line.problem = std::move(problem);
    return line;
}

// Only a leading double dash counts: "-v" or "-" is positional, and "--" itself is an option that
// ends options.
bool isOption(const std::string &arg) { return arg.starts_with("--"); }

}  // namespace

// The first line and the option block are fixed English; only the title and format lines between
// them come from i18n.
std::string usageText() {
    return "Usage: zaltor [OPTION]... [ALIAS [N]]\n" + std::string(i18n::text(start_texts::START_UsageTitle)) + "\n" +
           std::string(i18n::text(start_texts::START_UsageFormat)) + R"(

  ALIAS N         batch write: build the configuration of panel N (the N of its CTAB row)
                  from the site database ALIAS, write it into the panel and end; messages
                  and progress on standard error, never a question
  (no argument)   the panel list window: choose a site database, log in, pick a panel
  ALIAS           the same with the site database ALIAS connected before the window opens

Batch options (with ALIAS and N only):
  --verify        after writing, read the configuration back from the panel and list every
                  difference from what was written (status 1 when there is any)
  --diff          write nothing: build the configuration from the database, read the panel
                  and list every differing field as a line beginning "diff: " (status 0 when
                  none differs, 1 when any does)
  --save FILE     instead of writing, read the panel's configuration into the file FILE
  --load FILE     instead of building from the database, write the configuration file FILE;
                  a file read only in part, with an element skipped for a wrong value, or
                  with no record at all is refused before the panel is connected
  --force         with --load: write such a file all the same (the records that were read)

Other options:
  --help          show this text and end
  --version       show the version and end
  --              end of options: what follows is ALIAS and N even when it begins with --
An option's value may also be given as --save=FILE.

Exit status:
  0  done
  1  failed after connecting (a command, an error answer, an abort, a signal), the --load
     file was refused, or --verify or --diff found a difference
  2  wrong command line, or N is not an integer
  3  the site database cannot be reached, a query of the build fails, or a value of the
     database does not fit the panel (nothing is written)
  4  N is not an M50 panel of CTAB
  5  no connection to the panel
  6  the library cannot be bound
)";
}

std::optional<int32_t> parsePanelNumber(std::string_view text) {
    // from_chars takes a minus sign but not a plus sign; "+-1" stays refused.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    // Traced: "+5" becomes "5" and gives 5; "-7" gives -7; "+" alone and "+-1" keep their plus and
    // fail; "2147483648" overflows 32 bits and fails.
    int32_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Trailing text such as "12x" stops from_chars early, so end falls short and the number is
    // refused, as is empty input.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string panelNumberProblem(std::string_view text) {
    return i18n::format(start_texts::START_PanelNumberNotInteger, {text});
}

CommandLine parseCommandLine(const std::vector<std::string> &args) {
    CommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    bool anyOption = false;
    std::string problem;  // the first one found
    std::vector<std::string> positional;
    // Each plain flag's name with the bool it sets; the two file options are handled apart because
    // they take a value.
    const std::pair<std::string_view, bool *> flags[] = {
        {"--help", &help}, {"--version", &version}, {"--verify", &line.verify}, {"--diff", &line.diff},
        {"--force", &line.force}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // After "--" every argument is positional, even one beginning with "--", so an alias can
        // start with dashes.
        if (optionsEnded || !isOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        anyOption = true;
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits "--save=FILE" at the first '='; a value attached this way is kept even when
        // empty, which the file options then refuse.
        size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        std::optional<std::string> attached;
        if (equals != std::string::npos) attached = arg.substr(equals + 1);
        std::string found;
        if (name == "--save" || name == "--load") {
            std::optional<std::string> &file = name == "--save" ? line.saveFile : line.loadFile;
            // "--save --force" is a forgotten name, not a file called --force.
            if (!attached && i + 1 < args.size() && !isOption(args[i + 1])) attached = args[++i];
            // Covers "--save" at the end, "--save --force" and "--save=": each reports a missing
            // file name and sets nothing.
            if (!attached || attached->empty())
                found = name + " needs a file name";
            else if (file)
                found = name + " is given twice";
            else
                file = attached;
        } else if (auto flag = std::find_if(std::begin(flags), std::end(flags),
                                            [&name](const auto &f) { return f.first == name; });
                   flag != std::end(flags)) {
            *flag->second = true;
            // The flag is set before the complaint, so "--help=x" still ends as Help, because help
            // is checked before problem.
            if (attached) found = name + " takes no value";
        } else {
            found = "unknown option " + name;
        }
        // Only the first non-empty complaint survives; later ones, and the empty found of a good
        // option, change nothing.
        if (problem.empty()) problem = found;
    }

    // Asked for help, the user gets it whatever else is wrong.
    if (help) return ending(StartMode::Help);
    if (version) return ending(StartMode::Version);
    if (!problem.empty()) return ending(StartMode::Refused, problem);
    if (positional.size() > 2) {
        CommandLine refused = ending(StartMode::Refused, std::string(i18n::text(kParameterFormatMessage)));
        // With "DEMO 1 2" the second positional parses, so no box is shown; "a b c" with no option
        // gets the box. "--" also counts as an option here.
        refused.usageBox = !anyOption && !parsePanelNumber(positional[1]);
        return refused;
    }
    // Checked only after the count, so three positionals with --verify report the parameter
    // format, not this.
    if (positional.size() < 2 && (line.verify || line.diff || line.force || line.saveFile || line.loadFile))
        return ending(StartMode::Refused, "--verify, --diff, --force, --save and --load need ALIAS and N");
    // --diff only reads, so any writing option or --verify beside it is refused; --diff alone
    // passes.
    if (line.diff && (line.verify || line.force || line.saveFile || line.loadFile))
        return ending(StartMode::Refused, std::string(i18n::text(start_texts::START_DiffReadsOnly)));
    if (!positional.empty()) line.alias = positional[0];
    if (positional.size() == 2) {
        std::optional<int32_t> panel = parsePanelNumber(positional[1]);
        // Only now is N parsed; "DEMO x1" is refused here with panelNumberProblem's text.
        if (!panel) return ending(StartMode::Refused, panelNumberProblem(positional[1]));
        line.mode = StartMode::Batch;
        line.panel = *panel;
    }
    return line;
}

}  // namespace zaltor::shell
