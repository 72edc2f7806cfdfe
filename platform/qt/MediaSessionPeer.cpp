/*
 * Shows the media session to the desktop as an MPRIS player on D-Bus. publishMpris sets up one
 * MprisObject at a fixed path and then claims a bus name for it. Calls come in through
 * handleMessage, which hands commands to the session's queue and answers property reads from the
 * session's present state. News goes the other way through changed and jumped, which send signals.
 * Replies and change signals build the player's values with the same playerProperties and share
 * one CoverFile, so a cover is written once for both.
 */
#include "platform/qt/MediaSessionPeer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariantMap>

#include <memory>

#include "platform/qt/FileUri.h"

namespace platform::qt {

namespace {

// MPRIS and D-Bus fix these names, and clients look for them letter for letter.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Describes the object to clients that ask and enforces nothing, so names, types and access here
// must be kept in step by hand with handleMessage, properties and answerProperties. Volume is the
// one property marked readwrite, matching the one that Set accepts. In the type codes x is a
// 64-bit integer, o an object path and a{sv} a map from strings to variants.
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
    <property name="Volume" type="d" access="readwrite"/>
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

// The return after the switch serves Stopped and any value outside the enumerators, so a client
// gets one of the three words MPRIS knows.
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

// Track 7 becomes /org/kinemo/track/7; an empty path gives the id MPRIS reserves for no track. The
// metadata and the check in SetPosition both take the id from here, so a client can hand back what
// it was given and have it match.
QDBusObjectPath trackId(const MediaSessionState& state)
{
    if (state.path.empty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/kinemo/track/%1").arg(state.track));
}

// The cover picture, where the desktop can read it and no one else: a file of the user's own,
// made with a name no one can choose for it, in the runtime folder (private to the user), removed
// when the file changes or the program ends.
class CoverFile {
public:
    // The address of cover's picture; empty when there is none or it can't be written.
    QString addressOf(const MediaTags& tags)
    {
        // Compares pointers, not pictures: the same shared bytes give the known address again
        // without touching the disk, while an equal picture held in another string is written
        // anew.
        if (tags.cover == bytes_)
            return address_;
        // Set before the write is tried, so a failure is remembered too: later calls with the same
        // cover return the empty address and don't try again at each property read.
        bytes_ = tags.cover;
        address_.clear();
        // Dropping the QTemporaryFile deletes the earlier picture. From here until the new address
        // is set, every early return gives an empty one.
        file_.reset();
        if (!bytes_)
            return address_;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            return address_;
        // Qt replaces the XXXXXX when the file is opened and keeps what follows, so a cover of
        // type image/png ends in .png.
        file_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/kinemo-cover-XXXXXX") + extension(tags));
        // A short write counts as a failure. The flush matters because other processes read the
        // file while it is still open here, and they would miss bytes left in Qt's buffer.
        if (!file_->open() || file_->write(bytes_->data(), qint64(bytes_->size())) != qint64(bytes_->size()) ||
            !file_->flush()) {
            file_.reset();
            return address_;
        }
        // The real name is known only after open, so the address can't be made earlier.
        address_ = fileUri(QFile::encodeName(file_->fileName()).toStdString());
        return address_;
    }

private:
    static QString extension(const MediaTags& tags)
    {
        // Takes what follows the first slash: image/jpeg gives .jpeg. A type with no slash gives
        // no extension.
        const std::string& type = tags.coverType;
        const auto slash = type.find('/');
        return slash == std::string::npos ? QString() : QStringLiteral(".") + QString::fromStdString(type.substr(slash + 1));
    }

    // Held as a share, not just a raw pointer to compare: while it lives, no new cover can turn up
    // at the same memory address and pass for the old one.
    std::shared_ptr<const std::string> bytes_;
    std::unique_ptr<QTemporaryFile> file_;
    QString address_;
};

// With no path the map holds the track id alone. Artist, album, cover and length are left out when
// unknown, not sent empty.
QVariantMap metadata(const MediaSessionState& state, CoverFile& cover)
{
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(state))}};
    if (state.path.empty())
        return map;
    map.insert(QStringLiteral("xesam:title"), QString::fromStdString(state.title));
    map.insert(QStringLiteral("xesam:url"), fileUri(state.path));
    // MPRIS declares the artist as a list of strings, so the single name travels as a list of one.
    if (!state.tags.artist.empty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(state.tags.artist)});
    if (!state.tags.album.empty())
        map.insert(QStringLiteral("xesam:album"), QString::fromStdString(state.tags.album));
    const QString art = cover.addressOf(state.tags);
    if (!art.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), art);
    // Tests whether a length is known, not its value, so a known length of 0 is still sent. The
    // qlonglong makes it go out as D-Bus type x.
    if (state.lengthMicroseconds)
        map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong{*state.lengthMicroseconds}));
    return map;
}

// The player's properties that follow its state.
QVariantMap playerProperties(const MediaSessionState& state, CoverFile& cover)
{
    // The keys must match the names in the introspection text, since Get looks them up here.
    // Position is left out on purpose: it moves during playback and would make nearly every
    // comparison in changed find a difference. properties adds it for those who ask.
    return {
        {QStringLiteral("PlaybackStatus"), statusText(state.status)},
        {QStringLiteral("Metadata"), metadata(state, cover)},
        {QStringLiteral("Volume"), state.volume},
        {QStringLiteral("CanGoNext"), state.canGoNext},
        {QStringLiteral("CanGoPrevious"), state.canGoPrevious},
        {QStringLiteral("CanPlay"), state.canPlay},
        {QStringLiteral("CanPause"), state.canPause},
        {QStringLiteral("CanSeek"), state.canSeek},
        {QStringLiteral("CanControl"), state.canControl},
    };
}

// The two MPRIS interfaces on one object, answered by hand: no generated adaptor needed.
class MprisObject : public QDBusVirtualObject, public MediaSessionPeer {
public:
    MprisObject(MediaSession& session, QDBusConnection bus) : session_(session), bus_(std::move(bus)) {}

    ~MprisObject() override
    {
        // The name is empty when the bus granted none. It is given up before the object, so no
        // client finds the name still there with nothing behind it.
        if (!name_.isEmpty())
            bus_.unregisterService(name_);
        bus_.unregisterObject(kObjectPath);
    }

    // To be called only with a name the bus has granted, since the destructor releases it.
    void setName(const QString& name) { name_ = name; }

    QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

    // Each call is answered at once and its command posted to the session, which runs it later,
    // so that no number of calls holds the windows.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning true means a reply has been sent; false leaves the call to Qt, which answers
        // it with an error.
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // Property calls carry the Properties interface in the message and the MPRIS interface as
        // their first argument, so they are split off before the other two are compared.
        if (interface == kPropertiesInterface)
            return answerProperties(message, connection);
        if (interface == kRootInterface) {
            if (member == QLatin1String("Quit"))
                return post(message, connection, {.command = MediaCommand::Quit});
            if (member != QLatin1String("Raise"))  // the windows stay where they are
                return false;
            // Raise does nothing, but an empty reply keeps the caller from waiting for its
            // timeout.
            connection.send(message.createReply());
            return true;
        }
        if (interface != kPlayerInterface)
            return false;
        static const std::pair<const char*, MediaCommand> commands[] = {
            {"Play", MediaCommand::Play},           {"Pause", MediaCommand::Pause},
            {"PlayPause", MediaCommand::PlayPause}, {"Stop", MediaCommand::Stop},
            {"Next", MediaCommand::Next},           {"Previous", MediaCommand::Previous},
        };
        // Only the command is filled in, so the default kind of a MediaRequest has to be the one
        // that carries a command.
        for (const auto& [name, command] : commands)
            if (member == QLatin1String(name))
                return post(message, connection, {.command = command});
        using Kind = MediaRequest::Kind;
        // A call whose arguments are not of the declared types is no call of the interface.
        const QString signature = message.signature();
        // The signature also proves the number of arguments, so args[0] needs no size check; the
        // same goes for the two below.
        if (member == QLatin1String("Seek") && signature == QLatin1String("x"))
            return post(message, connection, {.kind = Kind::SeekBy, .microseconds = args[0].toLongLong()});
        if (member == QLatin1String("SetPosition") && signature == QLatin1String("ox")) {
            // A place in another track than the current one is no place.
            if (args[0].value<QDBusObjectPath>() != trackId(session_.state())) {
                // MPRIS has a stale track id ignored, not refused: a client that still shows track
                // 3 while track 4 plays gets an ordinary empty reply and nothing moves.
                connection.send(message.createReply());
                return true;
            }
            return post(message, connection, {.kind = Kind::SeekTo, .microseconds = args[1].toLongLong()});
        }
        if (member == QLatin1String("OpenUri") && signature == QLatin1String("s")) {
            const auto path = localFilePath(QUrl(args[0].toString()));
            if (!path) {
                connection.send(message.createErrorReply(
                    QDBusError::InvalidArgs, QStringLiteral("Only absolute file URIs (file:///...) are opened")));
                return true;
            }
            return post(message, connection, {.kind = Kind::Open, .path = *path});
        }
        return false;
    }

    void changed(const MediaSessionState& state) override
    {
        // Builds the full set and sends only what differs from told_: if the volume alone goes
        // from 0.5 to 0.6, the signal carries Volume alone. On the first call told_ is empty, so
        // everything goes out.
        const QVariantMap now = playerProperties(state, cover_);
        QVariantMap changes;
        for (auto property = now.begin(); property != now.end(); ++property)
            if (told_.value(property.key()) != property.value())
                changes.insert(property.key(), property.value());
        // Only signals update told_. A reply to Get or GetAll reaches one client and must not hide
        // a change from the others.
        told_ = now;
        if (changes.isEmpty())
            return;
        QDBusMessage signal =
            QDBusMessage::createSignal(kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"));
        // The last list is for properties that changed without their value being sent; it stays
        // empty because the new values are in changes.
        signal.setArguments({kPlayerInterface, changes, QStringList{}});
        bus_.send(signal);
    }

    void jumped(int64_t positionMicroseconds) override
    {
        // Clients work out the position themselves from the last one they knew and the rate, so
        // they need this signal when it moves in any other way.
        QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
        signal.setArguments({QVariant::fromValue(qlonglong{positionMicroseconds})});
        bus_.send(signal);
    }

private:
    bool post(const QDBusMessage& message, const QDBusConnection& connection, MediaRequest request)
    {
        // The reply says that the request was taken in, not that it has been carried out. Either
        // way the call is answered, so the result is always true and callers can return it
        // directly.
        if (session_.post(std::move(request)))
            connection.send(message.createReply());
        else
            connection.send(message.createErrorReply(QDBusError::LimitsExceeded,
                                                     QStringLiteral("Too many commands are waiting")));
        return true;
    }

    QVariantMap properties(const QString& interface)
    {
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
            // Read from the session at the time of the call, not from told_, so a client may see a
            // value before its signal arrives.
            QVariantMap all = playerProperties(session_.state(), cover_);
            // The lowest and highest rate are both 1.0, which tells clients that the speed can't
            // be changed.
            all.insert(QStringLiteral("Rate"), 1.0);
            all.insert(QStringLiteral("MinimumRate"), 1.0);
            all.insert(QStringLiteral("MaximumRate"), 1.0);
            all.insert(QStringLiteral("Position"), QVariant::fromValue(qlonglong{session_.positionMicroseconds()}));
            return all;
        }
        // For an unknown interface GetAll thus replies with an empty map, and Get with "No such
        // property".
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
            // Builds the whole map for one value, which keeps Get and GetAll in agreement. Asking
            // for any player property can therefore write the cover file.
            const QVariantMap all = properties(args[0].toString());
            const auto found = all.find(args[1].toString());
            if (found == all.end()) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                         QStringLiteral("No such property")));
                return true;
            }
            // Get is declared to return a variant; without the QDBusVariant the value would go out
            // as its bare type.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
            return true;
        }
        if (member == QLatin1String("Set") && args.size() == 3) {
            // Any other property, known or not, is answered as read only.
            if (args[0].toString() == kPlayerInterface && args[1].toString() == QLatin1String("Volume")) {
                bool number = false;
                // The value comes wrapped in a D-Bus variant, so it is unwrapped first. An
                // argument that isn't a variant yields an empty one, which fails the conversion
                // and gets the error below.
                const double volume = args[2].value<QDBusVariant>().variant().toDouble(&number);
                if (number)
                    return post(message, connection, {.kind = MediaRequest::Kind::Volume, .volume = volume});
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Volume is a number")));
                return true;
            }
            connection.send(message.createErrorReply(QDBusError::PropertyReadOnly,
                                                     QStringLiteral("The property is read only")));
            return true;
        }
        return false;
    }

    // Held by reference, so the session must outlive this object.
    MediaSession& session_;
    QDBusConnection bus_;
    QString name_;
    CoverFile cover_;
    QVariantMap told_;  // what the desktop was last told of the player's properties
};

}  // namespace

std::unique_ptr<MediaSessionPeer> publishMpris(MediaSession& session)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto object = std::make_unique<MprisObject>(session, bus);
    // The object is in place before a name is claimed, since clients may call as soon as they see
    // the name appear.
    if (!bus.registerVirtualObject(kObjectPath, object.get()))
        return nullptr;
    // A second player running takes a name of its own, as MPRIS provides.
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.kinemo");
    // Process 4242 would ask for org.mpris.MediaPlayer2.kinemo.instance4242. The word before the
    // number is needed, as no part of a bus name may start with a digit.
    const QString instance = name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // If both names are refused the object is still returned, with name_ left empty.
    if (bus.registerService(name))
        object->setName(name);
    else if (bus.registerService(instance))
        object->setName(instance);
    return object;
}

}  // namespace platform::qt
