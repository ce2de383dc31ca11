// The record beside the working copy of what the project database held when this working copy was
// copied from it or last saved into it: for a run that takes up an interrupted run's working copy.

#include "WorkingCopy.h"

#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plova {

QString WorkingCopy::stateRecordPath(const QString& workingCopy)
{
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".state"));
}

// The record names the project database beside the checksums: a record of another project says
// nothing about this one.
QList<quint64> WorkingCopy::recordedState(const QString& workingCopy, const QString& projectDatabase)
{
    QFile record(stateRecordPath(workingCopy));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !FileSystem::samePath(lines.at(0), projectDatabase))
        return {};
    QList<quint64> states;
    for (const QString& word : lines.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint64 state = word.toULongLong(&ok, 16);
        if (!ok)
            return {};
        states << state;
    }
    return states;
}

// Written whole or not at all, and durable before it returns. A record that cannot be written leaves
// none: the next save then asks before it writes, as it does when it finds the project changed.
void WorkingCopy::recordState(const QString& workingCopy, const QString& projectDatabase, const QList<quint64>& states)
{
    const QString path = stateRecordPath(workingCopy);
    QByteArrayList words;
    for (const quint64 state : states)
        words << QByteArray::number(state, 16);
    try {
        FileSystem::writeWhole(path,
                               QFileInfo(projectDatabase).absoluteFilePath().toUtf8() + '\n' + words.join(' ') + '\n');
    } catch (const VbError&) {
        QFile::remove(path);
    }
}

} // namespace plova
