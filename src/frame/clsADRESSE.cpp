/*
 * Supplies fixed address texts: getters with two wordings hand both to the private byLanguage,
 * which asks the main services for the language number, while the others return one text whatever
 * the language.
 */
#include "clsADRESSE.h"

#include "platform/LanguageText.h"

#include "platform/MainServices.h"

namespace plova {

QString clsADRESSE::byLanguage(const QString& english, const QString& german) const
{
    // The namespace has to be named: inside the class the plain name finds this two-argument
    // member first, which hides the free function and would not accept the language number.
    return plova::byLanguage(m_main.SPRACHE(), english, german);
}

QString clsADRESSE::FIRMA1() const
{
    return byLanguage(QStringLiteral("Tarvo Soil Mechanics Laboratory"),
                      QStringLiteral("Tarvo Laboratorium für Bodenmechanik"));
}

QString clsADRESSE::FIRMA2() const
{
    return byLanguage(QStringLiteral("of the Tarvo Foundation for Earthworks Research"),
                      QStringLiteral("der Tarvo-Stiftung für Erdbauforschung"));
}

QString clsADRESSE::PLZ() const
{
    return byLanguage(QStringLiteral("D-29345 Lehmfeld, Germany"), QStringLiteral("D-29345 Lehmfeld"));
}

QString clsADRESSE::STR() const
{
    return QStringLiteral("Am Tonstich 14");
}

QString clsADRESSE::VORSITZ() const
{
    return QStringLiteral("Prof. Dr.-Ing. Hinrika Sandvoß");
}

QString clsADRESSE::TEL() const
{
    return QStringLiteral("+49 (0)5820 4471-0");
}

QString clsADRESSE::FAX() const
{
    return QStringLiteral("+49 (0)5820 4471-29");
}

QString clsADRESSE::EMAIL() const
{
    return QStringLiteral("labor@tarvo-boden.example");
}

QString clsADRESSE::URL() const
{
    return QStringLiteral("www.tarvo-boden.example");
}

} // namespace plova
