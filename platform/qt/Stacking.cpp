#include "platform/qt/Stacking.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/X11.h"

namespace platform::qt {

namespace {

// How high a window of the program belongs: what the window manager would do with "always on
// top" and with modal windows owned by another.
int rankOf(const QWidget* window)
{
    if (window == QApplication::activeModalWidget())
        return 3;
    if (window->windowType() == Qt::Dialog || window->windowModality() != Qt::NonModal)
        return 2;
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
}

class FocusStacking : public StackingKeeper, public QAbstractNativeEventFilter {
public:
    FocusStacking()
    {
        qApp->installNativeEventFilter(this);
        // Looked at once the window manager has settled what the event reports.
        check_.setSingleShot(true);
        check_.setInterval(0);
        QObject::connect(&check_, &QTimer::timeout, &check_, [this] { restack(); });
    }
    ~FocusStacking() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        if (x11::changesStackingOrFocus(message)) {
            check_.start();
        } else if (raisesByMapping_) {
            // A map, and weston's report of where it put the window, which comes once it shows it.
            uintptr_t risen = x11::mappedWindow(message);
            if (!risen)
                risen = x11::placedWindow(message);
            if (risen) {
                risen_.push_back(risen);
                check_.start();
            }
        }
        return false;
    }

private:
    struct Placed {
        QWidget* window;
        int rank;
    };

    // The program's windows the window manager lists, bottom first.
    static std::vector<Placed> ours(const std::vector<uintptr_t>& stacking)
    {
        std::vector<Placed> placed;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (uintptr_t id : stacking)
            for (QWidget* window : windows)
                if (window->isVisible() && window->internalWinId() == id)
                    placed.push_back({window, rankOf(window)});
        return placed;
    }

    // Only while the focus is the program's: another program in front keeps it. Each window that
    // lies too low is activated, lowest rank first, which is what raises a window there; the
    // last one, the highest, keeps the focus. A window manager that ignores this is not asked
    // without end.
    void restack()
    {
        const uintptr_t active = x11::activeWindow();
        if (raisesByMapping_) {
            std::vector<uintptr_t> risen = std::exchange(risen_, {});
            risen.push_back(active);
            mapAboveAgain(risen);
            return;
        }
        const std::vector<Placed> placed = ours(x11::clientStacking());
        const bool focusIsOurs =
            std::any_of(placed.begin(), placed.end(), [active](const Placed& p) { return p.window->internalWinId() == active; });
        int lowestTooHigh = -1;
        for (size_t upper = 1; upper < placed.size(); ++upper)
            for (size_t lower = 0; lower < upper; ++lower)
                if (placed[lower].rank > placed[upper].rank &&
                    (lowestTooHigh < 0 || placed[upper].rank < lowestTooHigh))
                    lowestTooHigh = placed[upper].rank;
        if (!focusIsOurs || lowestTooHigh < 0) {
            attempts_ = 0;
            return;
        }
        if (++attempts_ > kAttempts)
            return;
        std::vector<Placed> raise;
        std::copy_if(placed.begin(), placed.end(), std::back_inserter(raise),
                     [lowestTooHigh](const Placed& p) { return p.rank > lowestTooHigh; });
        std::stable_sort(raise.begin(), raise.end(), [](const Placed& a, const Placed& b) { return a.rank < b.rank; });
        for (const Placed& p : raise)
            p.window->activateWindow();
    }

    // A window manager that takes neither activation requests nor a stacking order from the
    // program puts the window it showed or activated last on top: the shown forms that rank
    // above the lowest of those are mapped again where the program placed them, lowest rank first.
    static void mapAboveAgain(const std::vector<uintptr_t>& risen)
    {
        std::vector<Placed> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->internalWinId() && window->property(kPlacedAt).isValid())
                shown.push_back({window, rankOf(window)});
        int rank = -1;
        for (const Placed& p : shown)
            if (std::find(risen.begin(), risen.end(), p.window->internalWinId()) != risen.end() &&
                (rank < 0 || p.rank < rank))
                rank = p.rank;
        if (rank < 0)
            return;
        std::erase_if(shown, [rank](const Placed& p) { return p.rank <= rank; });
        std::stable_sort(shown.begin(), shown.end(), [](const Placed& a, const Placed& b) { return a.rank < b.rank; });
        for (const Placed& p : shown) {
            const QPoint at = p.window->property(kPlacedAt).toPoint();
            x11::mapAgainAt(p.window->internalWinId(), at.x(), at.y());
        }
    }

    static constexpr int kAttempts = 3;
    const bool raisesByMapping_ = x11::placesOnlyAtMap();
    std::vector<uintptr_t> risen_;  // windows mapped or placed since the last look
    QTimer check_;
    int attempts_ = 0;
};

}  // namespace

std::unique_ptr<StackingKeeper> keepStacking()
{
    if (!x11::windowManagerRunning() || x11::windowManagerSupports("_NET_WM_STATE_ABOVE"))
        return nullptr;
    return std::make_unique<FocusStacking>();
}

}  // namespace platform::qt
