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

namespace {

// Line `line` of the record, when the record names the project database: a record of another project
// says nothing about this one. Empty when there is no such line.
QString recordedLine(const QString& workingCopy, const QString& projectDatabase, int line)
{
    QFile record(WorkingCopy::stateRecordPath(workingCopy));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    if (lines.size() <= line || !FileSystem::samePath(lines.at(0), projectDatabase))
        return {};
    return lines.at(line);
}

} // namespace

// The first line names the project database, the second holds the checksums in hexadecimal, the third
// the record numbers in decimal.
QList<quint64> WorkingCopy::recordedState(const QString& workingCopy, const QString& projectDatabase)
{
    QList<quint64> states;
    for (const QString& word :
         recordedLine(workingCopy, projectDatabase, 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint64 state = word.toULongLong(&ok, 16);
        if (!ok)
            return {};
        states << state;
    }
    return states;
}

QList<qint64> WorkingCopy::recordedRecords(const QString& workingCopy, const QString& projectDatabase)
{
    QList<qint64> records;
    for (const QString& word :
         recordedLine(workingCopy, projectDatabase, 2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = word.toLongLong(&ok);
        if (!ok)
            return {};
        records << number;
    }
    return records;
}

// Written whole or not at all, and durable before it returns. A record that cannot be written leaves
// none: the next save then asks before it writes, as it does when it finds the project changed.
void WorkingCopy::recordState(const QString& workingCopy, const QString& projectDatabase, const QList<quint64>& states,
                              const QList<qint64>& records)
{
    const QString path = stateRecordPath(workingCopy);
    QByteArrayList words;
    for (const quint64 state : states)
        words << QByteArray::number(state, 16);
    QByteArrayList numbers;
    for (const qint64 number : records)
        numbers << QByteArray::number(number);
    try {
        FileSystem::writeWhole(path, QFileInfo(projectDatabase).absoluteFilePath().toUtf8() + '\n' + words.join(' ') +
                                         '\n' + numbers.join(' ') + '\n');
    } catch (const VbError&) {
        QFile::remove(path);
    }
}

} // namespace plova
