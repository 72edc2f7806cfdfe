/*
 * Derives the masks, the dialog filter and the text of names from one list of extensions, so a
 * change to that list reaches all of them.
 */
#include "MediaKinds.h"

namespace {

// The separator goes in only once result holds text: "AVI" and "MPG" with ", " give "AVI, MPG".
std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : separator) + part;
    return result;
}

}  // namespace

const std::vector<std::string>& mediaExtensions()
{
    static const std::vector<std::string> extensions = {"AVI", "MPG", "MPEG", "DAT", "MOV", "MP3"};
    return extensions;
}

const std::vector<std::string>& mediaMasks()
{
    // The lambda runs once, on the first call; later calls return the same vector.
    static const std::vector<std::string> masks = [] {
        std::vector<std::string> result;
        for (const std::string& extension : mediaExtensions())
            result.push_back("*." + extension);
        return result;
    }();
    return masks;
}

const std::string& movieFilter()
{
    static const std::string filter = "Movie files(" + joined(mediaMasks(), " ") + ")|" + joined(mediaMasks(), ";");
    return filter;
}

std::string mediaKindNames()
{
    return joined(mediaExtensions(), ", ");
}
