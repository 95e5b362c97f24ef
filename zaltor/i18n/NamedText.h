#pragma once
// A named text: a message or run-time caption of the program with the name a language file's
// "[ResourceStrings]" section gives it. Each unit keeps its texts in one catalogue:
//
//   namespace texts {
//   inline constexpr std::string_view kTextModule = "Sequences";
//   #define ZALTOR_SEQUENCE_TEXTS(X)
//       X(SERV_RS_NoLink, "Нет связи с панелью")
//       X(SERV_RS_FileWrite, "Ошибка при записи в файл %1")
//   ZALTOR_NAMED_TEXTS(ZALTOR_SEQUENCE_TEXTS)
//   }
//
// which defines a constant per text (its name is the identifier) and `kAllTexts`, the unit's
// list, that the program's name list is made of. Names are unique in the whole program: a
// language file's line names its string by name alone.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zaltor::i18n {

class ResourceStrings;

struct TNamedText {
    std::string_view module;
    std::string_view name;
    std::string_view builtIn;
};

// The current text: the translation installed for the name, else the built-in text. The view
// stays valid for the life of the process.
std::string_view text(const TNamedText &named);

// The current text with %1 .. %9 replaced by `args` in order; a translation may move them.
std::string format(const TNamedText &named, std::initializer_list<std::string_view> args);

// Every name of `names` that `strings` translates is redirected to its translation; names the
// list does not hold are ignored. What an earlier call redirected goes back to built-in first.
// Done at start-up, before the threads that show texts run; readers never lock.
void installTexts(std::span<const TNamedText *const> names, const ResourceStrings &strings);
// Everything back to the built-in texts.
void restoreBuiltInTexts();

}  // namespace zaltor::i18n

#define ZALTOR_NAMED_TEXT_CONSTANT(id, builtIn) \
    inline constexpr ::zaltor::i18n::TNamedText id{kTextModule, #id, builtIn};
#define ZALTOR_NAMED_TEXT_ADDRESS(id, builtIn) &id,
#define ZALTOR_NAMED_TEXTS(LIST)  \
    LIST(ZALTOR_NAMED_TEXT_CONSTANT) \
    inline constexpr const ::zaltor::i18n::TNamedText *kAllTexts[] = {LIST(ZALTOR_NAMED_TEXT_ADDRESS)};
