#include "platform/qt/pictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QScreen>

#include <cmath>
#include <functional>

namespace velkaro {

namespace {

// Everything is drawn in the picture's natural pixel grid; renderPicture scales it.
using PaintFunction = std::function<void(QPainter&)>;

struct Picture {
    std::string name;
    QSize size;
    PaintFunction paint;
};

QPen roundPen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Text as an outline fitted into a box, so digits fill their space whatever the font's
// metrics are.
void paintFittedText(QPainter& p, const QString& text, const QRectF& box, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return;
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    p.fillPath(fit.map(path), colour);
}

// A question mark's hook and stem within a 16 x 19 box, for stroking.
QPainterPath questionHook()
{
    QPainterPath hook;
    const QRectF bend(3.6, 2.2, 8.8, 8.2);
    hook.arcMoveTo(bend, 175);
    hook.arcTo(bend, 175, -230);
    hook.quadTo(8, 10.6, 8, 13.0);
    return hook;
}

void paintOrangeDisc(QPainter& p, QPointF centre, qreal radius, qreal rimWidth)
{
    QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
    shade.setColorAt(0, QColor(255, 176, 92));
    shade.setColorAt(0.5, QColor(232, 110, 24));
    shade.setColorAt(1, QColor(168, 72, 8));
    p.setBrush(shade);
    p.setPen(QPen(QColor(70, 30, 0), rimWidth));
    p.drawEllipse(centre, radius, radius);
}

void paintBall(QPainter& p, QPointF centre, qreal radius, qreal seamWidth)
{
    paintOrangeDisc(p, centre, radius, seamWidth * 0.9);
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    p.save();
    p.setClipPath(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Qt::black, seamWidth));
    const qreal x = centre.x(), y = centre.y(), r = radius;
    p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
    p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
    // The two side seams bow towards the middle.
    QPainterPath seams;
    seams.moveTo(x - r * 0.62, y - r * 0.8);
    seams.quadTo(x - r * 0.18, y, x - r * 0.62, y + r * 0.8);
    seams.moveTo(x + r * 0.62, y - r * 0.8);
    seams.quadTo(x + r * 0.18, y, x + r * 0.62, y + r * 0.8);
    p.drawPath(seams);
    p.restore();
}

void paintPlayer(QPainter& p, QChar digit)
{
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 2.2));
    p.drawEllipse(QPointF(12, 12), 10.6, 10.6);
    paintFittedText(p, QString(digit), QRectF(7.5, 6, 9, 12), Qt::black);
}

void paintDefender(QPainter& p)
{
    p.setPen(roundPen(Qt::black, 3.6));
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
}

void paintCone(QPainter& p)
{
    const QColor outline(110, 10, 10);
    p.setPen(QPen(outline, 0.8));
    p.setBrush(QColor(160, 18, 18));
    p.drawRoundedRect(QRectF(3, 24.5, 26, 4.6), 1.5, 1.5);

    // Sides of the body, x at height y.
    const auto leftAt = [](qreal y) { return 13.4 - (y - 4) * 5.9 / 21; };
    const auto rightAt = [](qreal y) { return 18.6 + (y - 4) * 5.9 / 21; };
    QPainterPath body;
    body.moveTo(leftAt(4), 4);
    body.quadTo(16, 2.2, rightAt(4), 4);
    body.lineTo(rightAt(25), 25);
    body.lineTo(leftAt(25), 25);
    body.closeSubpath();
    QLinearGradient shade(7, 0, 25, 0);
    shade.setColorAt(0, QColor(200, 30, 30));
    shade.setColorAt(0.35, QColor(255, 90, 70));
    shade.setColorAt(1, QColor(170, 20, 20));
    p.setBrush(shade);
    p.drawPath(body);

    QPolygonF stripe;
    stripe << QPointF(leftAt(12), 12) << QPointF(rightAt(12), 12) << QPointF(rightAt(16.5), 16.5)
           << QPointF(leftAt(16.5), 16.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawPolygon(stripe);
}

// A screener: his numbered disc with a brown ring and a screen bar below the number.
void paintNumberedScreen(QPainter& p, QChar digit)
{
    const QColor brown(139, 69, 19);
    p.setBrush(Qt::white);
    p.setPen(QPen(brown, 3));
    p.drawEllipse(QPointF(12, 12), 10.4, 10.4);
    paintFittedText(p, QString(digit), QRectF(8, 4.6, 8, 11), Qt::black);
    p.setPen(QPen(brown, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6.5, 18.2), QPointF(17.5, 18.2));
}

// A player receiving a pass option: his numbered disc with the small ball at its edge.
void paintPassReceiver(QPainter& p, QChar digit)
{
    paintPlayer(p, digit);
    paintBall(p, {19.2, 19.2}, 4.6, 0.7);
}

void paintScreen(QPainter& p)
{
    const QColor brown(139, 69, 19);
    p.setBrush(Qt::white);
    p.setPen(QPen(brown, 2.2));
    p.drawEllipse(QPointF(10, 10), 8.6, 8.6);
    p.setPen(roundPen(brown, 2.2));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
}

// Three shoe prints walking to the right, left and right foot in turn.
void paintFootprints(QPainter& p)
{
    const QColor ink(40, 32, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    struct Print {
        qreal x, y, tilt;
    };
    for (const Print& print : {Print{7.5, 17, 6}, Print{19.5, 8, -6}, Print{31.5, 17, 6}}) {
        p.save();
        p.translate(print.x, print.y);
        p.rotate(print.tilt);
        QPainterPath sole;
        sole.moveTo(-1.2, -1.9);
        sole.cubicTo(2.5, -3.6, 7, -2.8, 7, 0);
        sole.cubicTo(7, 2.8, 2.5, 3.4, -1.2, 1.9);
        sole.closeSubpath();
        p.drawPath(sole);
        p.drawEllipse(QPointF(-4.4, 0), 2.1, 1.9);
        p.restore();
    }
}

void paintArrowHeads(QPainter& p, qreal headWidth, qreal height, const QColor& light, const QColor& dark,
                     const QColor& outline)
{
    for (int i = 0; i < 3; ++i) {
        const qreal left = 1 + i * (headWidth - 0.5);
        QPolygonF head;
        head << QPointF(left, 1.5) << QPointF(left + headWidth, height / 2) << QPointF(left, height - 1.5);
        QLinearGradient shade(0, 1.5, 0, height - 1.5);
        shade.setColorAt(0, light);
        shade.setColorAt(1, dark);
        p.setBrush(shade);
        p.setPen(QPen(outline, 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolygon(head);
    }
}

void paintQuestion(QPainter& p)
{
    const QColor outline(90, 70, 0), yellow(255, 215, 0);
    const QPainterPath hook = questionHook();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(outline, 4.6));
    p.drawPath(hook);
    p.setPen(roundPen(yellow, 2.8));
    p.drawPath(hook);
    p.setPen(QPen(outline, 0.9));
    p.setBrush(yellow);
    p.drawEllipse(QPointF(8, 16.3), 1.9, 1.9);
}

void paintPassOption(QPainter& p, QChar digit)
{
    paintOrangeDisc(p, QPointF(7, 7), 6.2, 0.9);
    paintFittedText(p, QString(digit), QRectF(4.2, 3, 5.6, 8), Qt::black);
}

void paintScreenOption(QPainter& p)
{
    p.setPen(roundPen(Qt::black, 1.8));
    p.drawLine(QPointF(7, 12.5), QPointF(7, 4));
    p.setPen(roundPen(Qt::black, 2.4));
    p.drawLine(QPointF(2.5, 3.2), QPointF(11.5, 3.2));
}

// A marker with its nib at (nibX, nibY), lying at 45 degrees up to the right.
void paintMarker(QPainter& p, const QColor& ink, const QColor& body, qreal nibX, qreal nibY)
{
    p.save();
    p.translate(nibX, nibY);
    p.rotate(-45);
    const QColor edge(30, 30, 30);
    p.setPen(QPen(edge, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF nib;
    nib << QPointF(0, 0) << QPointF(6.5, -2.6) << QPointF(6.5, 2.6);
    p.setBrush(ink);
    p.drawPolygon(nib);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(6.5, -3.2, 3.5, 6.4));
    QLinearGradient shade(0, -3.8, 0, 3.8);
    shade.setColorAt(0, body.lighter(160));
    shade.setColorAt(0.45, body);
    shade.setColorAt(1, body.darker(150));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(10, -3.8, 21.5, 7.6), 1.2, 1.2);
    p.setBrush(body.darker(170));
    p.drawRoundedRect(QRectF(31.5, -3.8, 3.2, 7.6), 1.2, 1.2);
    p.restore();
}

void paintDrawTool(QPainter& p, const QColor& ink, const QColor& body)
{
    QPainterPath stroke;
    stroke.moveTo(29, 28.5);
    stroke.cubicTo(24, 25, 21, 32, 16, 29);
    stroke.cubicTo(12, 26.5, 9, 30, 5.5, 27.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ink, 1.8));
    p.drawPath(stroke);
    paintMarker(p, ink, body, 4.5, 27);
}

void paintEraser(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 140, 160));
    for (QPointF crumb : {QPointF(5, 27), QPointF(9, 29.5), QPointF(13, 27.8)})
        p.drawEllipse(crumb, 1.2, 1.2);

    p.save();
    p.translate(17, 14);
    p.rotate(-30);
    const QColor edge(40, 40, 40);
    p.setPen(QPen(edge, 0.8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The rubber end, then the sleeve, each with a darker lower face for depth.
    p.setBrush(QColor(200, 100, 125));
    p.drawRect(QRectF(-12, 2, 10, 4));
    p.setBrush(QColor(245, 165, 185));
    p.drawRect(QRectF(-12, -6, 10, 8));
    p.setBrush(QColor(30, 60, 150));
    p.drawRect(QRectF(-2, 2, 14, 4));
    p.setBrush(QColor(60, 100, 210));
    p.drawRect(QRectF(-2, -6, 14, 8));
    p.setPen(QPen(QColor(235, 240, 255), 1.2));
    p.drawLine(QPointF(1, -2), QPointF(9, -2));
    p.restore();
}

void paintClearCourt(QPainter& p)
{
    // A small half court.
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(168, 129, 74));
    p.drawRoundedRect(QRectF(1.5, 1.5, 34, 34), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.1));
    p.drawRect(QRectF(4, 4, 29, 29));
    p.drawRect(QRectF(14, 4, 9, 12));
    p.drawArc(QRectF(14, 11.5, 9, 9), 180 * 16, 180 * 16);
    p.drawArc(QRectF(6, -8, 25, 25), 180 * 16, 180 * 16);

    // A broom sweeping it clear.
    p.setPen(roundPen(QColor(100, 64, 30), 2.4));
    p.drawLine(QPointF(33, 5), QPointF(19, 19));
    QPolygonF bristles;
    bristles << QPointF(17.5, 16) << QPointF(22, 20.5) << QPointF(13, 34) << QPointF(3.5, 24.5);
    p.setPen(QPen(QColor(120, 90, 10), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 200, 70));
    p.drawPolygon(bristles);
    p.setPen(QPen(QColor(160, 120, 20), 0.7));
    for (qreal t : {0.25, 0.5, 0.75}) {
        const QPointF top = bristles[0] + (bristles[1] - bristles[0]) * t;
        const QPointF bottom = bristles[3] + (bristles[2] - bristles[3]) * t;
        p.drawLine(top, bottom);
    }
}

void paintCloseFrame(QPainter& p)
{
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(224, 224, 224));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 11), 1.5, 1.5);
    p.setPen(roundPen(Qt::black, 1.7));
    p.drawLine(QPointF(5.5, 4.5), QPointF(10.5, 9.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(5.5, 9.5));
}

void paintHelp(QPainter& p)
{
    QRadialGradient shade(QPointF(6, 5), 10);
    shade.setColorAt(0, QColor(110, 160, 240));
    shade.setColorAt(1, QColor(20, 70, 180));
    p.setBrush(shade);
    p.setPen(QPen(QColor(10, 40, 110), 0.9));
    p.drawEllipse(QPointF(8, 8), 7.3, 7.3);
    // The question mark of the 16 x 19 picture, shrunk into the disc.
    p.save();
    p.translate(8, 8);
    p.scale(0.62, 0.62);
    p.translate(-8, -9.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Qt::white, 3.2));
    p.drawPath(questionHook());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 16.6), 1.9, 1.9);
    p.restore();
}

const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> all = [] {
        std::vector<Picture> list{
            {"ball", {32, 32}, [](QPainter& p) { paintBall(p, {16, 16}, 14.5, 1.3); }},
        };
        for (char digit = '1'; digit <= '5'; ++digit)
            list.push_back({std::string("player") + digit, {24, 24},
                            [digit](QPainter& p) { paintPlayer(p, QChar(digit)); }});
        for (char digit = '1'; digit <= '5'; ++digit) {
            list.push_back({std::string("screen") + digit, {24, 24},
                            [digit](QPainter& p) { paintNumberedScreen(p, QChar(digit)); }});
            list.push_back({std::string("option") + digit, {24, 24},
                            [digit](QPainter& p) { paintPassReceiver(p, QChar(digit)); }});
        }
        const std::vector<Picture> rest{
            {"defender", {24, 24}, paintDefender},
            {"cone", {32, 32}, paintCone},
            {"smallball", {11, 11}, [](QPainter& p) { paintBall(p, {5.5, 5.5}, 4.9, 0.7); }},
            {"screen", {20, 20}, paintScreen},
            {"stepForward", {40, 25}, paintFootprints},
            {"stepBack", {40, 25},
             [](QPainter& p) {
                 p.translate(40, 0);
                 p.scale(-1, 1);
                 paintFootprints(p);
             }},
            {"animationStart", {33, 21},
             [](QPainter& p) {
                 paintArrowHeads(p, 11, 21, QColor(90, 150, 255), QColor(20, 60, 190), QColor(10, 30, 100));
             }},
            {"animationStop", {31, 20},
             [](QPainter& p) {
                 paintArrowHeads(p, 10.5, 20, QColor(255, 110, 90), QColor(190, 20, 20), QColor(100, 10, 10));
             }},
            {"question", {16, 19}, paintQuestion},
            {"passOption2", {14, 14}, [](QPainter& p) { paintPassOption(p, '2'); }},
            {"passOption3", {14, 14}, [](QPainter& p) { paintPassOption(p, '3'); }},
            {"screenOption", {14, 14}, paintScreenOption},
            {"drawBlack", {32, 32}, [](QPainter& p) { paintDrawTool(p, QColor(0, 0, 0), QColor(50, 50, 50)); }},
            {"drawRed", {32, 32}, [](QPainter& p) { paintDrawTool(p, QColor(128, 0, 0), QColor(200, 30, 30)); }},
            {"drawBlue", {32, 32}, [](QPainter& p) { paintDrawTool(p, QColor(0, 0, 128), QColor(30, 60, 200)); }},
            {"eraser", {32, 32}, paintEraser},
            {"clearCourt", {37, 37}, paintClearCourt},
            {"closeFrame", {16, 14}, paintCloseFrame},
            {"help", {16, 16}, paintHelp},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        return list;
    }();
    return all;
}

const Picture* findPicture(const std::string& name)
{
    for (const Picture& picture : pictures())
        if (picture.name == name)
            return &picture;
    return nullptr;
}

QImage render(const QSize& natural, QSize logicalSize, qreal devicePixelRatio, const PaintFunction& paint)
{
    if (logicalSize.isEmpty())
        logicalSize = natural;
    const QSize pixels(int(std::ceil(logicalSize.width() * devicePixelRatio)),
                       int(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(logicalSize.width()) / natural.width(), qreal(logicalSize.height()) / natural.height());
    paint(painter);
    return image;
}

} // namespace

const std::vector<std::string>& pictureNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Picture& picture : pictures())
            list.push_back(picture.name);
        return list;
    }();
    return names;
}

QSize pictureSize(const std::string& name)
{
    const Picture* picture = findPicture(name);
    return picture ? picture->size : QSize();
}

QImage renderPicture(const std::string& name, QSize logicalSize, qreal devicePixelRatio)
{
    const Picture* picture = findPicture(name);
    if (!picture)
        return {};
    return render(picture->size, logicalSize, devicePixelRatio, picture->paint);
}

void paintPicture(QPainter& painter, const std::string& name, const QRectF& box)
{
    const Picture* picture = findPicture(name);
    if (!picture)
        return;
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / picture->size.width(), box.height() / picture->size.height());
    picture->paint(painter);
    painter.restore();
}

QCursor penCursor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // A white halo keeps the pen visible over the dark court lines and the floor alike.
    const QImage image = render({32, 32}, {32, 32}, ratio, [](QPainter& p) {
        QPainterPath halo;
        halo.moveTo(1.5, 30.5);
        halo.lineTo(27, 5);
        p.setPen(roundPen(QColor(255, 255, 255, 200), 10));
        p.drawPath(halo);
        paintMarker(p, Qt::black, QColor(50, 50, 50), 1.5, 30.5);
    });
    return QCursor(QPixmap::fromImage(image), 1, 30);
}

} // namespace velkaro
