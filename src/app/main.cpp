/*
 * Answers help and version requests on the console, or else builds the platform, window and
 * hand-out renderer, connects them and hands control to Qt's event loop, whose result becomes the
 * exit code.
 */
#include "app/handouts.h"
#include "app/wired_window.h"
#include "app/startup.h"
#include "platform/playbook_rewrite.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_handout_renderer.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using velkaro::LaunchRequest;
    // --help and --version are answered before Qt starts, so they need no display.
    const LaunchRequest asked = velkaro::readLaunchArguments({argv + 1, argv + argc});
    if (asked.action == LaunchRequest::Action::PrintHelp) {
        std::cout << velkaro::launchUsageText();
        return 0;
    }
    if (asked.action == LaunchRequest::Action::PrintVersion) {
        std::cout << velkaro::launchVersionText();
        return 0;
    }

    QApplication app(argc, argv);
    // Read again: QApplication has taken its own options (-platform, -style, ...) out.
    const LaunchRequest request = velkaro::readLaunchArguments({argv + 1, argv + argc});
    // Acted on only after the second reading, because the first still held Qt's own options and
    // its refusal would not be final.
    if (request.action == LaunchRequest::Action::Refuse) {
        std::cerr << "velkaro: " << request.error << "\n";
        return 2;
    }
    // These locals outlive app.exec(), which the references handed out here rely on. The platform
    // and court come before the window built on them, so they are destroyed after it.
    velkaro::QtPlatform platform;
    velkaro::ImageCanvas court;
    velkaro::WiredWindow window(platform, court);
    velkaro::QtHandoutRenderer handouts;
    velkaro::wireHandouts(window, handouts);
    velkaro::FormView& view = platform.addForm(window);
    view.attachCanvas(window.courtPanel, court);
    velkaro::setRewriteNotice([&platform](const std::string& text) { platform.messageBox(text); });
    velkaro::startUp(window, request.playbookBase);
    platform.show(window);
    return app.exec();
}
