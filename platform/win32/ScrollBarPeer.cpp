#include "platform/win32/Peer.h"

namespace platform::win32 {

namespace {

// The arrows move by the line step and the trough by the page step, as the layer decides.
class ScrollBarPeer : public Peer {
public:
    explicit ScrollBarPeer(ScrollBar& bar) : Peer(bar, createControl(bar, L"SCROLLBAR", SBS_HORZ)), bar_(bar)
    {
    }

    void scroll(WORD request) override
    {
        switch (request) {
        case SB_LINELEFT:
            bar_.userLineLeft();
            break;
        case SB_LINERIGHT:
            bar_.userLineRight();
            break;
        case SB_PAGELEFT:
            bar_.userPageLeft();
            break;
        case SB_PAGERIGHT:
            bar_.userPageRight();
            break;
        case SB_LEFT:
            bar_.userHome();
            break;
        case SB_RIGHT:
            bar_.userEnd();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message carries 16 bits of the position; the scroll info has all 32.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            ::GetScrollInfo(window_, SB_CTL, &info);
            bar_.userThumb(info.nTrackPos);
            break;
        }
        default:
            break;
        }
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Range) {
            SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL, bar_.min(), bar_.max(),
                            0, bar_.position(), 0};
            ::SetScrollInfo(window_, SB_CTL, &info, TRUE);
        } else {
            Peer::show(what);
        }
    }

private:
    ScrollBar& bar_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(ScrollBar& bar)
{
    return std::make_unique<ScrollBarPeer>(bar);
}

}  // namespace platform::win32
