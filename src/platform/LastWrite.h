#pragma once

#include <QByteArray>

#include <initializer_list>

namespace plova {

// One statement on a database file, through a connection of its own and with nothing but SQLite: for
// the end of the process that comes under the program (the display connection broke). That end runs
// inside whatever event processing was under way, where a connection of Qt SQL may be in the middle
// of its own statement, or from exit(), after the static destructors of Qt SQL; it shows no box. The
// lock of another program is waited for up to waitMilliseconds. `texts` are bound in order as text.
// True when the statement ran.
bool writeAtTheEnd(const QByteArray& file, const char* sql, std::initializer_list<QByteArray> texts,
                   int waitMilliseconds);

} // namespace plova
