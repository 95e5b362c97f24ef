/*
 * Holds the XML reader's error texts as one X-macro list of name and text pairs.
 * ZALTOR_NAMED_TEXTS expands the list into the XML_RS_ values that uXML.cpp passes to fail and
 * i18n::format. Each %n placeholder is filled from the argument list given with that text, in
 * order. The arguments must match the placeholders: XML_RS_UnfinishedAttribute, for example,
 * receives the attribute name and then the tag.
 */
#pragma once
// The XML reader's error texts. Tag, attribute and character values arrive converted to UTF-8.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::uxml_texts {

// Module name of this table; each text table here defines one next to its list.
inline constexpr std::string_view kTextModule = "uXML";
// In XML_RS_UnexpectedAttrNameChar, %1 and %2 sit side by side, so a name "ab" and a character "!"
// appear joined as "ab!". XML_RS_ClosingQuoteExpected gets the quote character as %1 and the tag
// as %2.
#define ZALTOR_UXML_TEXTS(X)                                                                              \
    X(XML_RS_FileOpen, "Ошибка открытия файла %1")                                                        \
    X(XML_RS_ReadBeforeFirstTag, "Ошибка чтения символов до первого тега.")                               \
    X(XML_RS_TextBeforeFirstTag, "Обнаружены непробельные символы до первого тега.")                      \
    X(XML_RS_FileRead, "Ошибка чтения файла")                                                             \
    X(XML_RS_UnexpectedEntity, "Неожиданный &-символ %1")                                                 \
    X(XML_RS_UnfinishedEntity, "Не завершен &-символ")                                                    \
    X(XML_RS_UnclosedComment, "Не закрыт комментарий.")                                                   \
    X(XML_RS_UnexpectedChar, "Неожиданный символ %1")                                                     \
    X(XML_RS_ReadTagNotOpen, "Попытка прочитать тег для не открытого документа.")                         \
    X(XML_RS_AttributesLeft, "Попытка прочитать тег, но не все параметры предыдущего тега были считаны")  \
    X(XML_RS_UnexpectedEnd, "Неожиданный конец файла")                                                    \
    X(XML_RS_UnexpectedTagNameStart, "Неожиданный первый символ имени тега %1")                           \
    X(XML_RS_GreaterExpected, "Ожидается > после %1")                                                     \
    X(XML_RS_UnexpectedTagNameChar, "Неожиданный символ в имени тега: %1")                                \
    X(XML_RS_ClosingTagAttributes, "Не должно быть атрибутов у закрывающего тега %1")                     \
    X(XML_RS_AttributesExpected, "Ожидаются атрибуты тега %1")                                            \
    X(XML_RS_UnclosedTag, "Не закрыт тег %1")                                                             \
    X(XML_RS_UnexpectedAttrNameStart, "Неожиданный первый символ имени атрибута %1")                      \
    X(XML_RS_UnfinishedAttribute, "Незавершенный атрибут %1 тега %2")                                     \
    X(XML_RS_UnexpectedAttrNameChar, "Неожиданный символ в имени атрибута %1%2")                          \
    X(XML_RS_EqualsExpected, "Ожидается = в атрибуте %1 тега %2")                                         \
    X(XML_RS_NoAttributeValue, "Не указано значение атрибута %1 тега %2")                                 \
    X(XML_RS_AttributeQuotes,                                                                             \
      "Значение атрибута %1 тега %2 должно быть заключено в одинарные или двойные кавычки.")              \
    X(XML_RS_ClosingQuoteExpected, "Ожидается %1 в качестве завершающей кавычки атрибута тега %2")        \
    X(XML_RS_UnexpectedAttrTextChar, "Неожиданный символ в тексте атрибута %1")                           \
    X(XML_RS_TooManyAttributes, "Превышен лимит на количество атрибутов тега.")                           \
    X(XML_RS_AttributeBeforeTag,                                                                          \
      "Попытка чтения атрибута без предварительного чтения тега. Т.е. сначала надо прочитать тег.")      \
    X(XML_RS_CloseNotOpen, "Попытка закрыть не открытый документ")                                        \
    X(XML_RS_UnclosedTags, "Не закрыты теги: %1")
// Expanded inside zaltor::uxml_texts; uXML.cpp reaches these names through using namespace
// uxml_texts.
ZALTOR_NAMED_TEXTS(ZALTOR_UXML_TEXTS)

}  // namespace zaltor::uxml_texts
