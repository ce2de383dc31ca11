#include "BlockedCloseRequest.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <cstdlib>

namespace plova {

namespace {

quint32 atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<quint16>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

} // namespace

BlockedCloseRequest::BlockedCloseRequest(QWidget& window, std::function<void()> heard)
    : m_window(&window), m_heard(std::move(heard))
{
    auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection) != 0)
        return;
    m_protocols = atom(connection, "WM_PROTOCOLS");
    m_deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    if (m_protocols && m_deleteWindow)
        application->installNativeEventFilter(this);
}

BlockedCloseRequest::~BlockedCloseRequest()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool BlockedCloseRequest::blocked(const QWidget& window)
{
    const QWidget* const modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // Whether `owner` is `widget` or holds it, across windows.
    const auto owns = [](const QWidget* owner, const QWidget* widget) {
        for (; widget; widget = widget->parentWidget()) {
            if (widget == owner)
                return true;
        }
        return false;
    };
    // A window-modal box blocks the windows it belongs to; an application-modal one every window but
    // its own.
    if (modal->windowModality() == Qt::WindowModal)
        return owns(&window, modal->parentWidget());
    return !owns(modal, &window);
}

bool BlockedCloseRequest::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !m_window || !m_heard)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
        return false;
    // internalWinId(): a window that has no X window yet gets none made here.
    if (request->window != m_window->internalWinId() || !blocked(*m_window))
        return false;
    // Told from the event loop once Qt is done with the X event: the end it starts may end the process.
    QMetaObject::invokeMethod(m_window.data(), m_heard, Qt::QueuedConnection);
    return false;
}

} // namespace plova
