#pragma once

#include <QObject>
#include <QVariant>

namespace plova {

// Every window, control and menu item may carry the context number of its topic in the program's
// help file (HelpContextID; 0 for none), kept as a property of the object.
inline constexpr char HelpContextProperty[] = "helpContext";

inline int helpContextID(const QObject* object)
{
    return object ? object->property(HelpContextProperty).toInt() : 0;
}

inline void setHelpContextID(QObject* object, int context)
{
    if (object)
        object->setProperty(HelpContextProperty, context);
}

} // namespace plova
