#include "platform/qt/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringLiteral>

namespace platform::qt {

namespace {

QDBusMessage screenSaverCall(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return message;
}

}  // namespace

// Messages on one connection go out in order: one answered call to the bus itself means the
// UnInhibit before it has left before the program ends.
ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    wanted_ = false;
    delete asking_;  // what it would be granted ends with the program's connection
    if (cookie_)
        release();
    if (used_)
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
            QDBus::Block, 1000);
}

void ScreenSaverInhibitor::set(bool inhibited)
{
    wanted_ = inhibited;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!inhibited) {
        if (cookie_)
            release();
        return;
    }
    if (cookie_ || asking_)
        return;
    used_ = true;
    asking_ = new QDBusPendingCallWatcher(
        bus.asyncCall(screenSaverCall(QStringLiteral("Inhibit"),
                                      {QStringLiteral("Kinemo"), QStringLiteral("動画を再生しています")})));
    QObject::connect(asking_, &QDBusPendingCallWatcher::finished, asking_, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        asking_ = nullptr;
        const QDBusPendingReply<uint32_t> reply = *call;
        if (reply.isError())
            return;
        cookie_ = reply.value();
        // Let go at once when the picture stopped while the answer was on its way.
        if (!wanted_)
            release();
    });
}

void ScreenSaverInhibitor::release()
{
    QDBusConnection::sessionBus().send(screenSaverCall(QStringLiteral("UnInhibit"), {QVariant::fromValue(*cookie_)}));
    cookie_.reset();
}

}  // namespace platform::qt
