#include "app/handouts.h"
#include "app/wired_window.h"
#include "app/startup.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_handout_renderer.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    velkaro::QtPlatform platform;
    velkaro::ImageCanvas court;
    velkaro::WiredWindow window(platform, court);
    velkaro::QtHandoutRenderer handouts;
    velkaro::wireHandouts(window, handouts);
    velkaro::FormView& view = platform.addForm(window);
    view.attachCanvas(window.courtPanel, court);
    velkaro::startUp(window);
    platform.show(window);
    return app.exec();
}
