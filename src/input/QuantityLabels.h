#pragma once

#include "EingabeDesign.h"

#include <QList>

class QLabel;
class QWidget;

namespace plova {

// A quantity shown as separate labels side by side: Greek letters, plain text and subscripts set
// lower, each label as wide as its text.
class QuantityLabels
{
public:
    struct Sizes
    {
        double main = 9.75;
        double sub = 8.25;
        double symbol = 11.25;
    };

    // Places the parts on parent from left on a row of the given top and height (twips), the letters
    // centred in the row; returns the labels in order.
    static QList<QLabel*> place(QWidget* parent, const EingabeDesign::Quantity& parts, double left, double top,
                                double rowHeight, const Sizes& sizes);
    // The shown text of the parts, subscripts after an underscore ("ρ_d [g/cm³]").
    static QString plainText(const EingabeDesign::Quantity& parts);

    // How much lower a subscript stands than the text it belongs to.
    static constexpr double SubscriptDrop = 105;
};

} // namespace plova
