/*
 * Lists the XML writer's error texts as pairs of a name and a Russian default text, handed to
 * ZALTOR_NAMED_TEXTS under the module name "uWriteXML". TWriteXML::fail picks one of these by name
 * and formats it with the tag as its only argument.
 */
#pragma once
// The XML writer's error texts. A tag arrives converted to UTF-8.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::uwritexml_texts {

// This module name groups these texts apart from the tag stack's texts, which use "uTagStack".
inline constexpr std::string_view kTextModule = "uWriteXML";
// Only XML_RS_BadTagNameStart and XML_RS_BadTagNameChar have a %1. The writer passes the tag in
// UTF-8 for those, and an empty tag for the rest.
#define ZALTOR_UWRITEXML_TEXTS(X)                                                          \
    X(XML_RS_DocumentNotOpened, "Документ не был открыт.")                                 \
    X(XML_RS_TagNotOpened, "Тег не был открыт.")                                           \
    X(XML_RS_FileCreate, "Ошибка создания файла")                                          \
    X(XML_RS_TagNotClosed, "Тег не был закрыт")                                            \
    X(XML_RS_EmptyTag, "Попытка записать пустой тег")                                      \
    X(XML_RS_AngleBrackets, "Тег должен быть заключен в <угловые скобки>")                 \
    X(XML_RS_BadTagNameStart, "Неправильный первый символ имени тега %1")                  \
    X(XML_RS_BadTagNameChar, "Неожиданный символ в имени тега %1")                         \
    X(XML_RS_TagStartWrite, "Ошибка при начале записи тега")                               \
    X(XML_RS_AttributeWrite, "Ошибка при записи параметра тега")                           \
    X(XML_RS_TagEndWrite, "Ошибка при окончании записи тега")                              \
    X(XML_RS_TextWrite, "Ошибка записи символов.")                                         \
    X(XML_RS_CloseUncreated, "Попытка закрыть документ, который не был создан.")           \
    X(XML_RS_CloseWithOpenTag, "Попытка закрыть документ при незакрытом теге.")            \
    X(XML_RS_FileWrite, "Ошибка записи в файл")
// Adding a pair to the list above is enough to make a new name usable in TWriteXML::fail.
ZALTOR_NAMED_TEXTS(ZALTOR_UWRITEXML_TEXTS)

}  // namespace zaltor::uwritexml_texts
