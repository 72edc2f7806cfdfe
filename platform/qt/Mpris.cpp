/*
 * Answers MPRIS calls on D-Bus for a media session, with each command put off to the Qt event
 * loop. publishMpris registers one MprisObject and claims a bus name; handleMessage then sorts
 * calls by interface, queues the session's action through later and replies at once. Property
 * reads are answered on the spot from the session's state and a number of constants. In the other
 * direction, changed and jumped send signals to whoever listens.
 */
#include "platform/qt/Mpris.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QUrl>
#include <QVariantMap>

namespace platform::qt {

namespace {

// Clients find the player by exactly these strings, which MPRIS and D-Bus lay down.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Sent as it stands to clients that ask what the object offers. Nothing checks it against the
// code, so a method or property added to handleMessage or properties has to be added here by hand.
// All properties are marked read, in line with the refusal of every Set.
const char kIntrospection[] = R"(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

// Stopped leaves the switch by break and shares the last return with any value that is no
// enumerator, so the function can't end without a result.
QString statusText(PlaybackStatus status)
{
    switch (status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

// Gives the object path clients use to name a track: number 12 becomes /org/kinemo/track/12, and
// an empty path the reserved NoTrack id. SetPosition compares against this same result, so any
// change to the form applies to both sides.
QDBusObjectPath trackId(const MediaSessionState& state)
{
    if (state.path.empty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/kinemo/track/%1").arg(state.track));
}

QVariantMap metadata(const MediaSessionState& state)
{
    // fromValue keeps the id an object path inside the variant; as a plain string it would reach
    // clients with type s instead of o.
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(state))}};
    if (state.path.empty())
        return map;
    map.insert(QStringLiteral("xesam:title"), QString::fromStdString(state.title));
    // Fully encoded, so a space in the path arrives as %20 and the text is a valid URI.
    map.insert(QStringLiteral("xesam:url"),
               QUrl::fromLocalFile(QString::fromStdString(state.path)).toString(QUrl::FullyEncoded));
    // An unknown length is left out, while a known length of 0 is sent. The conversion to
    // qlonglong gives the D-Bus type x that MPRIS expects.
    if (state.lengthMicroseconds)
        map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong{*state.lengthMicroseconds}));
    return map;
}

// The two MPRIS interfaces on one object, answered by hand: no generated adaptor needed.
class MprisObject : public QDBusVirtualObject, public MediaSessionPeer {
public:
    MprisObject(MediaSession& session, QDBusConnection bus) : session_(session), bus_(std::move(bus)) {}

    ~MprisObject() override
    {
        // Only a name that was granted is released. It goes before the object, so the name never
        // points at an empty path.
        if (!name_.isEmpty())
            bus_.unregisterService(name_);
        bus_.unregisterObject(kObjectPath);
    }

    // Records the granted name for the destructor; it claims nothing itself.
    void setName(const QString& name) { name_ = name; }

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // The result tells Qt whether the call was answered here. On false Qt sends the caller an
        // error, so no branch may reply and then return false.
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // Get, Set and GetAll name the MPRIS interface in an argument, not in the message, and so
        // need a path of their own.
        if (interface == kPropertiesInterface)
            return answerProperties(message, connection);
        if (interface == kRootInterface) {
            // Quit and Raise share the reply below; Raise queues nothing.
            if (member == QLatin1String("Quit"))
                later([this] { session_.userCommand(MediaCommand::Quit); });
            else if (member != QLatin1String("Raise"))  // the windows stay where they are
                return false;
            connection.send(message.createReply());
            return true;
        }
        if (interface != kPlayerInterface)
            return false;
        // Static, so the table is built once. These are the calls without arguments; the ones that
        // take some follow below.
        static const std::pair<const char*, MediaCommand> commands[] = {
            {"Play", MediaCommand::Play},           {"Pause", MediaCommand::Pause},
            {"PlayPause", MediaCommand::PlayPause}, {"Stop", MediaCommand::Stop},
            {"Next", MediaCommand::Next},           {"Previous", MediaCommand::Previous},
        };
        for (const auto& [name, command] : commands)
            if (member == QLatin1String(name)) {
                // The command is copied into the action because the loop variable is gone by the
                // time it runs.
                later([this, command = command] { session_.userCommand(command); });
                connection.send(message.createReply());
                return true;
            }
        if (member == QLatin1String("Seek") && args.size() == 1) {
            // Read out now and captured by value, since the message and its arguments don't last
            // until the action runs. A negative offset seeks backwards.
            const qlonglong offset = args[0].toLongLong();
            later([this, offset] { session_.userSeekBy(offset); });
        } else if (member == QLatin1String("SetPosition") && args.size() == 2) {
            // A client may still hold the id of an earlier track. Its position would mean nothing
            // in the current one, so then nothing is queued and the call gets the usual empty
            // reply, as MPRIS has it.
            const bool current = args[0].value<QDBusObjectPath>() == trackId(session_.state());
            const qlonglong position = args[1].toLongLong();
            if (current)
                later([this, position] { session_.userSeekTo(position); });
        } else if (member == QLatin1String("OpenUri") && args.size() == 1) {
            const QUrl url(args[0].toString());
            // toLocalFile undoes the percent encoding, so %20 becomes a space again. An address
            // that isn't a local file queues nothing and gets the same empty reply.
            if (url.isLocalFile())
                later([this, path = url.toLocalFile().toStdString()] { session_.userOpen(path); });
        } else {
            return false;
        }
        // Reached by the three calls with arguments, whether or not they queued an action.
        connection.send(message.createReply());
        return true;
    }

    void changed(const MediaSessionState& state) override
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"));
        // Sends both values on each call, without comparing them to earlier ones. The other player
        // properties are constants here, apart from Position, which MPRIS keeps out of this
        // signal. The empty list would name properties whose new value isn't sent along.
        signal.setArguments({kPlayerInterface,
                             QVariantMap{{QStringLiteral("PlaybackStatus"), statusText(state.status)},
                                         {QStringLiteral("Metadata"), metadata(state)}},
                             QStringList{}});
        bus_.send(signal);
    }

    void jumped(int64_t positionMicroseconds) override
    {
        // Between signals clients count the position on by themselves, so a jump has to be
        // announced with the new place in microseconds.
        QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
        signal.setArguments({QVariant::fromValue(qlonglong{positionMicroseconds})});
        bus_.send(signal);
    }

private:
    // The reply goes out first; the command runs from the loop, as a click does.
    template <class F>
    void later(F action)
    {
        // Passing this as the context ties the action to the object: Qt drops a queued action when
        // its object is destroyed, so the captured this can't be used after its end. Without a
        // running event loop no action is carried out.
        QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
    }

    QVariantMap properties(const QString& interface)
    {
        // These values are constant, so they need no change signal.
        if (interface == kRootInterface)
            return {
                {QStringLiteral("CanQuit"), true},
                {QStringLiteral("CanRaise"), false},
                {QStringLiteral("HasTrackList"), false},
                {QStringLiteral("Identity"), QStringLiteral("Kinemo")},
                {QStringLiteral("DesktopEntry"), QStringLiteral("kinemo")},
                {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
                {QStringLiteral("SupportedMimeTypes"), QStringList{}},
            };
        if (interface == kPlayerInterface) {
            // Only the status, the metadata and the position come from the session; the rest is
            // fixed. If one of the fixed values starts to vary, changed has to report it as well,
            // or clients will keep the old one.
            const MediaSessionState& state = session_.state();
            return {
                {QStringLiteral("PlaybackStatus"), statusText(state.status)},
                {QStringLiteral("Rate"), 1.0},
                {QStringLiteral("Metadata"), metadata(state)},
                {QStringLiteral("Volume"), 1.0},
                {QStringLiteral("Position"), QVariant::fromValue(qlonglong{session_.positionMicroseconds()})},
                {QStringLiteral("MinimumRate"), 1.0},
                {QStringLiteral("MaximumRate"), 1.0},
                {QStringLiteral("CanGoNext"), true},
                {QStringLiteral("CanGoPrevious"), true},
                {QStringLiteral("CanPlay"), true},
                {QStringLiteral("CanPause"), true},
                {QStringLiteral("CanSeek"), true},
                {QStringLiteral("CanControl"), true},
            };
        }
        // The empty map makes Get fail with "No such property" for an unknown interface, while
        // GetAll returns it as it is.
        return {};
    }

    bool answerProperties(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QList<QVariant> args = message.arguments();
        const QString member = message.member();
        if (member == QLatin1String("GetAll") && args.size() == 1) {
            connection.send(message.createReply(properties(args[0].toString())));
            return true;
        }
        if (member == QLatin1String("Get") && args.size() == 2) {
            // Looks the value up in the same map GetAll sends, so the two can't disagree on names
            // or types.
            const QVariantMap all = properties(args[0].toString());
            const auto found = all.find(args[1].toString());
            if (found == all.end()) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                         QStringLiteral("No such property")));
                return true;
            }
            // The extra QDBusVariant makes the reply a D-Bus variant, the type Get is declared to
            // return; a bare string would go out as s.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
            return true;
        }
        // The arguments aren't looked at, since the answer is the same for all of them.
        if (member == QLatin1String("Set")) {
            connection.send(message.createErrorReply(QDBusError::PropertyReadOnly,
                                                     QStringLiteral("The property is read only")));
            return true;
        }
        return false;
    }

    // Only referred to, so it has to live longer than this object.
    MediaSession& session_;
    QDBusConnection bus_;
    QString name_;
};

}  // namespace

std::unique_ptr<MediaSessionPeer> publishMpris(MediaSession& session)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto object = std::make_unique<MprisObject>(session, bus);
    // Comes before the claim to a name: once the name is visible, calls can arrive and must find
    // the object.
    if (!bus.registerVirtualObject(kObjectPath, object.get()))
        return nullptr;
    // A second player running takes a name of its own, as MPRIS provides.
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.kinemo");
    const QString instance = name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // The plain name goes to the first player running; a second one, as process 310, gets the name
    // ending in .instance310. When neither is granted, name_ stays empty and the object is
    // returned all the same.
    if (bus.registerService(name))
        object->setName(name);
    else if (bus.registerService(instance))
        object->setName(instance);
    return object;
}

}  // namespace platform::qt
