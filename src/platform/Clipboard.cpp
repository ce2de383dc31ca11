/*
 * Reaches the system clipboard through QGuiApplication, which must exist before any call.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace plova {

bool Clipboard::hasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A null pointer from mimeData() counts as no text.
    return data && data->hasText();
}

QString Clipboard::text()
{
    return QGuiApplication::clipboard()->text();
}

void Clipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace plova
