/*
 * Checks parseCommandLine against tables of argument vectors, each paired with the CommandLine it
 * must produce, and also checks parsePanelNumber and usageText. The small helpers build an
 * expected line by starting from a default CommandLine and setting only the fields a case differs
 * in. As a result, an expected Refused, Help or Version line carries no alias, panel or flags,
 * even when the arguments named them. Each failing case prints its arguments in brackets, so an
 * empty or space-padded argument stays visible.
 */
#include "zaltor/shell/binding/CommandLine.h"

#include <gtest/gtest.h>

namespace zaltor::shell {
namespace {

// Brackets each argument, so {"DEMO", ""} prints as [DEMO][] and an empty or padded argument can
// be told apart in a failure.
std::string joined(const std::vector<std::string> &args) {
    std::string text;
    for (const std::string &a : args) text += "[" + a + "]";
    return text;
}

// Leaves the mode at the CommandLine default and sets only the alias, which is nullopt when no
// argument was given.
CommandLine interactive(std::optional<std::string> alias) {
    CommandLine line;
    line.alias = std::move(alias);
    return line;
}

// The expected line of a write run: batch mode with both positionals set and every option left
// off.
CommandLine batch(std::string alias, int32_t panel) {
    CommandLine line;
    line.mode = StartMode::Batch;
    line.alias = std::move(alias);
    line.panel = panel;
    return line;
}

// Only the mode and the problem are set; alias, panel and all option fields stay at their
// defaults, which is what a refused or help/version parse must return.
CommandLine only(StartMode mode, std::string problem = {}) {
    CommandLine line;
    line.mode = mode;
    line.problem = std::move(problem);
    return line;
}

// Takes the base line by value and lets a captureless lambda, converted to a function pointer, add
// flags or file names to that copy.
CommandLine with(CommandLine line, void (*change)(CommandLine &)) {
    change(line);
    return line;
}

// One table row: the arguments as the process would receive them, and the whole CommandLine they
// must parse to.
struct Case {
    std::vector<std::string> args;
    CommandLine expected;
};

TEST(CommandLineTest, PositionalArgumentsChooseTheModeAndOptionsAreNotCounted) {
    // Taken from the named text at run time, so the expectation follows the current language
    // rather than a fixed literal.
    const std::string tooMany(i18n::text(kParameterFormatMessage));
    const Case cases[] = {
        {{}, interactive(std::nullopt)},
        {{"DEMO"}, interactive("DEMO")},
        {{"DEMO", "12"}, batch("DEMO", 12)},
        // Only a person's own typing gets the box: a panel number or an option means a program.
        {{"DEMO", "12", "x"}, only(StartMode::Refused, tooMany)},
        {{"a", "b", "c", "d"}, with(only(StartMode::Refused, tooMany), [](CommandLine &l) { l.usageBox = true; })},
        {{"--save", "f.xml", "a", "b", "c"}, only(StartMode::Refused, tooMany)},
        {{"--", "a", "b", "c"}, only(StartMode::Refused, tooMany)},
        // Options anywhere; a value belongs to its option, not to the positional count.
        {{"--verify", "DEMO", "--force", "12"}, with(batch("DEMO", 12), [](CommandLine &l) { l.verify = l.force = true; })},
        {{"DEMO", "--save", "out.xml", "12"}, with(batch("DEMO", 12), [](CommandLine &l) { l.saveFile = "out.xml"; })},
        {{"DEMO", "12", "--save=out.xml", "--load", "in.xml"}, with(batch("DEMO", 12), [](CommandLine &l) {
             l.saveFile = "out.xml";
             l.loadFile = "in.xml";
         })},
        {{"DEMO", "12", "--load=a=b.xml"}, with(batch("DEMO", 12), [](CommandLine &l) { l.loadFile = "a=b.xml"; })},
        {{"DEMO", "12", "--verify", "--verify"}, with(batch("DEMO", 12), [](CommandLine &l) { l.verify = true; })},
        {{"--diff", "DEMO", "12"}, with(batch("DEMO", 12), [](CommandLine &l) { l.diff = true; })},
        // Only "--" makes an option; after a bare "--" nothing does.
        {{"-h"}, interactive("-h")},
        {{"--", "--DEMO", "12"}, batch("--DEMO", 12)},
        {{"DEMO", "--", "-5"}, batch("DEMO", -5)},
        {{"DEMO", "12", "--", "--force"}, only(StartMode::Refused, tooMany)},
    };
    // Compares whole CommandLine values, so a stray field set by the parser fails the case just as
    // a wrong mode does.
    for (const Case &c : cases) EXPECT_EQ(parseCommandLine(c.args), c.expected) << joined(c.args);
}

// Help beats Version in either order, and either beats an unknown option or too many positionals;
// only after a bare "--" is "--help" an ordinary alias.
TEST(CommandLineTest, HelpAndVersionWinOverEverythingElse) {
    const Case cases[] = {
        {{"--help"}, only(StartMode::Help)},
        {{"--version"}, only(StartMode::Version)},
        {{"--help", "--version"}, only(StartMode::Help)},
        {{"--version", "--help"}, only(StartMode::Help)},
        {{"a", "b", "c", "--help"}, only(StartMode::Help)},
        {{"--bogus", "--version"}, only(StartMode::Version)},
        {{"DEMO", "x", "--help"}, only(StartMode::Help)},
        {{"--", "--help"}, interactive("--help")},
    };
    for (const Case &c : cases) EXPECT_EQ(parseCommandLine(c.args), c.expected) << joined(c.args);
}

// When several things are wrong, only the first problem met is reported, e.g. "--bogus" before a
// "--save" that lacks its file.
TEST(CommandLineTest, WrongCommandLinesAreRefusedWithTheFirstProblem) {
    // Read in the current language, like the parameter format message, so the comparison does not
    // depend on a literal.
    const std::string diffReadsOnly(i18n::text(start_texts::START_DiffReadsOnly));
    const Case cases[] = {
        {{"--bogus"}, only(StartMode::Refused, "unknown option --bogus")},
        {{"DEMO", "12", "--save"}, only(StartMode::Refused, "--save needs a file name")},
        {{"DEMO", "12", "--save="}, only(StartMode::Refused, "--save needs a file name")},
        {{"DEMO", "12", "--save", "--force"}, only(StartMode::Refused, "--save needs a file name")},
        {{"DEMO", "12", "--load", "--", "x"}, only(StartMode::Refused, "--load needs a file name")},
        {{"DEMO", "12", "--load", "a", "--load", "b"}, only(StartMode::Refused, "--load is given twice")},
        {{"DEMO", "12", "--force=yes"}, only(StartMode::Refused, "--force takes no value")},
        {{"--bogus", "--save"}, only(StartMode::Refused, "unknown option --bogus")},
        {{"DEMO", "12", "x", "--bogus"}, only(StartMode::Refused, "unknown option --bogus")},
        // Batch options outside batch mode would be dropped without a word.
        {{"DEMO", "--verify"}, only(StartMode::Refused, "--verify, --diff, --force, --save and --load need ALIAS and N")},
        {{"--load", "in.xml"}, only(StartMode::Refused, "--verify, --diff, --force, --save and --load need ALIAS and N")},
        {{"--diff"}, only(StartMode::Refused, "--verify, --diff, --force, --save and --load need ALIAS and N")},
        // The audit must never turn into a write.
        {{"DEMO", "12", "--diff", "--verify"}, only(StartMode::Refused, diffReadsOnly)},
        {{"DEMO", "12", "--diff", "--load", "in.xml"}, only(StartMode::Refused, diffReadsOnly)},
        {{"DEMO", "12", "--save=out.xml", "--diff"}, only(StartMode::Refused, diffReadsOnly)},
        // A panel number that is no integer ends before any database work.
        {{"DEMO", "12a"}, only(StartMode::Refused, panelNumberProblem("12a"))},
        {{"DEMO", ""}, only(StartMode::Refused, panelNumberProblem(""))},
        {{"DEMO", "99999999999"}, only(StartMode::Refused, panelNumberProblem("99999999999"))},
    };
    // Each mismatch is reported with its arguments, so one bad row does not hide the rows after
    // it.
    for (const Case &c : cases) EXPECT_EQ(parseCommandLine(c.args), c.expected) << joined(c.args);
    // Shows the %1 substitution: the raw argument text goes into the message unchanged.
    EXPECT_EQ(panelNumberProblem("12a"), "Номер панели по Ctab=12a не является целым числом");
}

// Bounds: -2147483648 parses but 2147483648 does not; one leading sign at most, and no spaces,
// decimal point, hex prefix or non-ASCII digits.
TEST(CommandLineTest, PanelNumberIsASignedDecimalWithin32Bits) {
    const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
        {"12", 12},
        {"007", 7},
        {"0", 0},
        {"-3", -3},
        {"+4", 4},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"++1", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"١٢", std::nullopt},  // digits of another script
    };
    // The bracketed text exposes the leading and trailing spaces of the padded cases in a failure.
    for (const auto &[text, expected] : cases) EXPECT_EQ(parsePanelNumber(text), expected) << "[" << text << "]";
}

TEST(CommandLineTest, UsageNamesEveryOptionAndTheLoaderFormat) {
    // "  --  " with its spaces asks that the bare separator be listed as an entry of its own, not
    // just found inside "--help".
    for (std::string_view shown : {"--help", "--version", "--verify", "--diff", "--save FILE", "--load FILE", "--force", "  --  ",
                                   "формат Zaltor.exe <AliasBDE> {<N.Ctab для панели>}"})
        EXPECT_NE(usageText().find(shown), std::string_view::npos) << shown;
}

}  // namespace
}  // namespace zaltor::shell
