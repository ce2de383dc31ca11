#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace plova {

// The window system's close request (the close box, the window manager's close) to a window that a
// modal window of the program blocks, a box shown over the main window: Qt drops it before the window
// gets any event, so the window never hears of it. This hears it first and tells `heard` from the
// event processing of the modal window, after the request (Qt still drops it). On an X server only,
// where the request is the client message WM_PROTOCOLS/WM_DELETE_WINDOW; elsewhere nothing is heard.
class BlockedCloseRequest : public QAbstractNativeEventFilter
{
public:
    BlockedCloseRequest(QWidget& window, std::function<void()> heard);
    ~BlockedCloseRequest() override;
    BlockedCloseRequest(const BlockedCloseRequest&) = delete;
    BlockedCloseRequest& operator=(const BlockedCloseRequest&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether a modal window of the program keeps input and close requests from `window`, as Qt judges it.
    static bool blocked(const QWidget& window);

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_heard;
    quint32 m_protocols = 0;
    quint32 m_deleteWindow = 0;
};

} // namespace plova
