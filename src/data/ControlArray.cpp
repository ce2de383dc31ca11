/*
 * Keeps a widget's array index in a dynamic Qt property on the widget itself, so index 0 stays
 * distinct from no index: an unset property reads as an invalid QVariant.
 */
#include "ControlArray.h"

#include "platform/VbError.h"

#include <QVariant>

namespace plova {

namespace {
constexpr char propControlIndex[] = "plovaControlIndex";
} // namespace

void setControlIndex(QWidget& widget, int index)
{
    widget.setProperty(propControlIndex, index);
}

bool hasControlIndex(const QWidget& widget)
{
    return widget.property(propControlIndex).isValid();
}

int controlIndex(const QWidget& widget)
{
    const QVariant index = widget.property(propControlIndex);
    if (!index.isValid())
        throw VbError(ErrorNumber::ObjectNotAnArray);
    return index.toInt();
}

} // namespace plova
