/*
 * Keeps the lists of the coded sample properties in one static table and turns stored codes into
 * texts through it. A database value enters by the Variant overload, which drops whatever is no
 * whole number in 16-bit range and hands the rest to the int overload. That one picks the
 * property's list by its enum value and checks the code against the number of entries.
 */
#include "pages/CodedLists.h"

#include <cmath>

namespace plova {

const std::array<CodedList, 6>& codedLists()
{
    // The order of the six lists must follow the enumerators, because codedList indexes by enum
    // value. Within a list the position is the stored code, so inserting or moving an entry would
    // give samples already saved another text; only adding at the end keeps them right.
    static const std::array<CodedList, 6> lists = {{
        {CodedProperty::PRG,
         QStringLiteral("PRG"),
         QStringLiteral("Probengüte"),
         2,
         {QString(), QStringLiteral("gestört"), QStringLiteral("ungestört")}},
        {CodedProperty::KOF,
         QStringLiteral("KOF"),
         QStringLiteral("Kornform (für Kiesfraktion)"),
         5,
         {QString(), QStringLiteral("gedrungen"), QStringLiteral("flach"), QStringLiteral("länglich")}},
        {CodedProperty::KAF,
         QStringLiteral("KAF"),
         QStringLiteral("Kantenform (für Kiesfraktion)"),
         6,
         {QString(), QStringLiteral("stark gerundet"), QStringLiteral("gerundet"), QStringLiteral("mäßig gerundet"),
          QStringLiteral("rundkantig"), QStringLiteral("kantig"), QStringLiteral("scharfkantig")}},
        {CodedProperty::RAL,
         QStringLiteral("RAL"),
         QStringLiteral("Farbe (RAL-F2)"),
         7,
         {QString(),
          QStringLiteral("1002 Sandgelb"),
          QStringLiteral("1004 Goldgelb"),
          QStringLiteral("1011 Braunbeige"),
          QStringLiteral("1014 Elfenbein"),
          QStringLiteral("3009 Oxidrot"),
          QStringLiteral("3011 Braunrot"),
          QStringLiteral("3016 Korallenrot"),
          QStringLiteral("6013 Schilfgrün"),
          QStringLiteral("7003 Moosgrau"),
          QStringLiteral("7006 Beigegrau"),
          QStringLiteral("7013 Braungrau"),
          QStringLiteral("7030 Steingrau"),
          QStringLiteral("7031 Blaugrau"),
          QStringLiteral("7032 Kieselgrau"),
          QStringLiteral("8000 Grünbraun"),
          QStringLiteral("8001 Ockerbraun"),
          QStringLiteral("8003 Lehmbraun"),
          QStringLiteral("8004 Kupferbraun"),
          QStringLiteral("8011 Nußbraun"),
          QStringLiteral("8023 Orangebraun"),
          QStringLiteral("8028 Terrabraun")}},
        {CodedProperty::RD,
         QStringLiteral("RD"),
         QStringLiteral("Relative Dichte (Lagerungsdichte)"),
         8,
         {QString(), QStringLiteral("sehr locker"), QStringLiteral("locker"), QStringLiteral("mitteldicht"),
          QStringLiteral("dicht"), QStringLiteral("sehr dicht")}},
        {CodedProperty::BZ,
         QStringLiteral("BZ"),
         QStringLiteral("Bodenzustand (Konsistenz)"),
         9,
         {QString(), QStringLiteral("flüssig"), QStringLiteral("flüssig-breiig"), QStringLiteral("breiig"),
          QStringLiteral("breiig-weich"), QStringLiteral("weich"), QStringLiteral("weich-steif"),
          QStringLiteral("steif"), QStringLiteral("steif-halbfest"), QStringLiteral("halbfest"),
          QStringLiteral("halbfest-fest"), QStringLiteral("fest")}},
    }};
    return lists;
}

const CodedList& codedList(CodedProperty property)
{
    // No search and no bounds check: RAL has the value 3 and so gets the fourth list.
    return codedLists()[static_cast<std::size_t>(property)];
}

QString codedText(CodedProperty property, int code)
{
    const QStringList& entries = codedList(property).entries;
    // PRG has three entries, so codes 1 and 2 give texts, while 3 and -1 give the empty text.
    if (code <= 0 || code >= entries.size())
        return {};
    return entries.at(code);
}

QString codedText(CodedProperty property, const Variant& code)
{
    if (code.isBlank() || code.isArray())
        return {};
    try {
        if (!code.isNumericValue())
            return {};
        // NaN is unequal even to itself and fails the first test below, and infinities fail the
        // second, so the cast to int sees only values it can hold.
        const double value = code.toDouble();
        // A fractional code is no position of the list; the input form never stores one.
        if (value != std::floor(value) || std::abs(value) > 32767)
            return {};
        return codedText(property, static_cast<int>(value));
    } catch (const VbError&) {
        // A failed conversion counts as a code without a text, which keeps the no-throw promise
        // for VbError.
        return {};
    }
}

} // namespace plova
