/*
 * Reads the cover picture embedded in a media file, using libavformat functions looked up at run
 * time in the copy already in the process. coverArtOf opens the file, takes the first attached
 * picture that has a known image type and an acceptable size, copies its bytes and closes the
 * file. An empty CoverArt is returned when the library isn't found, the file can't be opened or no
 * picture fits.
 */
#include "platform/mpv/CoverArt.h"

#include <dlfcn.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::mpv {
namespace {

// Larger pictures are not handed to the desktop.
constexpr int kMaxCoverBytes = 16 << 20;

struct AvFormat {
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_dict_set) dictSet = nullptr;
    decltype(&av_dict_free) dictFree = nullptr;
    bool loaded() const { return openInput && closeInput && dictSet && dictFree; }
};

// libmpv has loaded the library already; this only finds it, and never loads another.
const AvFormat& avformat()
{
    // Looked up once and kept, even when it fails, so the first call has to come after the
    // libraries are loaded. The handles are never closed, which keeps the pointers valid.
    static const AvFormat functions = [] {
        AvFormat f;
        void* format = dlopen(KINEMO_LIBAVFORMAT, RTLD_NOW | RTLD_NOLOAD);
        void* util = dlopen(KINEMO_LIBAVUTIL, RTLD_NOW | RTLD_NOLOAD);
        if (!format || !util)
            return f;
        f.openInput = reinterpret_cast<decltype(f.openInput)>(dlsym(format, "avformat_open_input"));
        f.closeInput = reinterpret_cast<decltype(f.closeInput)>(dlsym(format, "avformat_close_input"));
        f.dictSet = reinterpret_cast<decltype(f.dictSet)>(dlsym(util, "av_dict_set"));
        f.dictFree = reinterpret_cast<decltype(f.dictFree)>(dlsym(util, "av_dict_free"));
        return f;
    }();
    return functions;
}

// Null means the codec has no type listed here, and coverArtOf then skips the stream.
const char* mimeTypeOf(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_MJPEG:
        return "image/jpeg";
    case AV_CODEC_ID_PNG:
        return "image/png";
    case AV_CODEC_ID_GIF:
        return "image/gif";
    case AV_CODEC_ID_BMP:
        return "image/bmp";
    case AV_CODEC_ID_WEBP:
        return "image/webp";
    default:
        return nullptr;
    }
}

}  // namespace

CoverArt coverArtOf(const std::string& path)
{
    const AvFormat& av = avformat();
    if (!av.loaded())
        return {};
    // Only the file itself is read: nothing it names, on the network or elsewhere.
    AVDictionary* options = nullptr;
    av.dictSet(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    // The prefix keeps a name with a colon, such as "a:b.mp3", from being parsed as a protocol.
    const int opened = av.openInput(&context, ("file:" + path).c_str(), nullptr, &options);
    // Opening leaves the options it didn't use in the dictionary, so it is freed on success and
    // failure alike.
    av.dictFree(&options);
    if (opened < 0)
        return {};
    CoverArt cover;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVPacket& picture = stream->attached_pic;
        const char* type = mimeTypeOf(stream->codecpar->codec_id);
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || !type || !picture.data || picture.size <= 0 ||
            picture.size > kMaxCoverBytes)
            continue;
        cover.type = type;
        // The packet belongs to context and goes with it at closeInput, hence the copy.
        cover.bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(picture.data),
                                                          static_cast<size_t>(picture.size));
        break;
    }
    av.closeInput(&context);
    return cover;
}

}  // namespace platform::mpv
