#pragma once

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/qt/Peers.h"
#include "platform/qt/Backend.h"

// The Qt backend with the layer's own application object; the forms a test makes go
// before the application.
class QtFixture : public testing::Test {
protected:
    explicit QtFixture(platform::MediaFactory media = {})
        : backend_(platform::qt::makeBackend("kinemo", std::move(media))), app_(*backend_, {})
    {
    }

    platform::Backend& backend() { return *backend_; }
    platform::Application& app() { return app_; }

public:
    template <class Q = QWidget>
    static Q* qt(const platform::Widget& widget)
    {
        auto* q = qobject_cast<Q*>(platform::qt::widgetOf(widget));
        EXPECT_NE(q, nullptr);
        return q;
    }

private:
    std::unique_ptr<platform::Backend> backend_;
    platform::Application app_;
};
