#pragma once

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <array>

namespace plova {

// The coded sample properties of E2. The stored code (a 16-bit integer) is the position of the entry in
// the property's list; position 0 is the empty entry. These lists are the program's one vocabulary for
// them: the input form fills its combo boxes from them (the position of the chosen entry is stored) and
// every report page turns codes back into texts through them.
enum class CodedProperty
{
    PRG, // sample quality
    KOF, // grain shape of the gravel fraction
    KAF, // edge shape of the gravel fraction
    RAL, // colour as a colour-chart number and name
    RD,  // relative density
    BZ   // consistency
};

struct CodedList
{
    CodedProperty property;
    QString column;      // the E2 column, "PRG" ... "BZ"
    QString caption;     // the row caption of the report pages and the input form, e.g. "Probengüte"
    int row;             // row of the report pages' table (label and value column)
    QStringList entries; // entries[0] is the empty entry
};

// All six, in the order the sample is read and drawn: PRG, KOF, KAF, RAL, RD, BZ.
const std::array<CodedList, 6>& codedLists();
const CodedList& codedList(CodedProperty property);

// The text of a stored code: the list entry, or the empty text for 0 and for any code the list does
// not hold (negative or beyond the last entry).
QString codedText(CodedProperty property, int code);
// The same for a value as it comes from the database: Empty, Null and anything that does not read as
// a whole number within the list give the empty text; it never throws.
QString codedText(CodedProperty property, const Variant& code);

} // namespace plova
