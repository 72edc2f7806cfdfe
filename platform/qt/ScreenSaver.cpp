#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringLiteral>

namespace platform::qt {

namespace {

// Short, so a desktop that does not answer holds nothing up.
constexpr int kCallTimeoutMs = 1000;

QDBusMessage call(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

}  // namespace

void ScreenSaverInhibitor::set(bool inhibited)
{
    if (inhibited == cookie_.has_value() || !QDBusConnection::sessionBus().isConnected())
        return;
    if (inhibited) {
        const QDBusMessage reply =
            call(QStringLiteral("Inhibit"), {QStringLiteral("Kinemo"), QStringLiteral("動画を再生しています")});
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            cookie_ = reply.arguments().front().toUInt();
    } else {
        call(QStringLiteral("UnInhibit"), {QVariant::fromValue(*cookie_)});
        cookie_.reset();
    }
}

}  // namespace platform::qt
