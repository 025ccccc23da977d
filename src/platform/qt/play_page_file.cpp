#include "platform/qt/play_page_file.h"

#include "platform/handout_error.h"
#include "platform/qt/handout_paths.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/peers.h"
#include "platform/qt/pictures.h"
#include "platform/qt/play_page_script.h"
#include "platform/qt/scene_painter.h"
#include "platform/qt/text_codec.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace velkaro {

namespace {

std::string utf8Of(std::string_view cp1252)
{
    return fromCp1252(cp1252).toStdString();
}

std::string htmlText(std::string_view utf8)
{
    std::string out;
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A string for the script; "</" is broken up so no text can end the script element.
std::string scriptString(std::string_view utf8)
{
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                continue;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c == '/' && i > 0 && utf8[i - 1] == '<') {
            out += "\\/";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (out.ends_with(".0"))
        out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

// What the painter draws, as SVG elements to place inside the page's own SVG: the
// generator's document without its frame, its gradients named apart from every other
// drawing's, and without the state it repeats for every group.
std::string svgElements(const std::function<void(QPainter&)>& paint, QSizeF size, const std::string& idPrefix)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    QPainter painter(&generator);
    paint(painter);
    painter.end();

    QString svg = QString::fromUtf8(buffer.data());
    const qsizetype defs = svg.indexOf(QLatin1String("<defs>"));
    const qsizetype end = svg.lastIndexOf(QLatin1String("</svg>"));
    if (defs < 0 || end < defs)
        return {};
    svg = svg.mid(defs, end - defs);
    const QString prefix = QString::fromStdString(idPrefix);
    svg.replace(QLatin1String("id=\"gradient"), QLatin1String("id=\"") + prefix);
    svg.replace(QLatin1String("url(#gradient"), QLatin1String("url(#") + prefix);
    static const QRegularExpression groupFont(
        QStringLiteral("\\s*font-family=\"[^\"]*\" font-size=\"[^\"]*\" font-weight=\"[^\"]*\" font-style=\"[^\"]*\"\\s*\\n>"));
    svg.replace(groupFont, QStringLiteral(">"));
    static const QRegularExpression noise(
        QStringLiteral(" (?:transform=\"matrix\\(1,0,0,1,0,0\\)\"|stroke-opacity=\"1\"|fill-opacity=\"1\"|"
                       "stop-opacity=\"1\"|vector-effect=\"none\")"));
    svg.replace(noise, QString());
    static const QRegularExpression emptyGroup(QStringLiteral("<g [^>]*>\\s*</g>"));
    static const QRegularExpression emptyDefs(QStringLiteral("<defs>\\s*</defs>"));
    static const QRegularExpression blankLines(QStringLiteral("\\n\\s*\\n"));
    for (qsizetype before = -1; before != svg.size();) {
        before = svg.size();
        svg.replace(emptyGroup, QString());
    }
    svg.replace(emptyDefs, QString());
    svg.replace(blankLines, QStringLiteral("\n"));
    return svg.trimmed().toStdString();
}

struct PageToken {
    std::string name;
    size_t drawing = 0;
    double left = 0, top = 0, width = 0, height = 0;
    PagePoint start;
};

// One player's view of a step: which token is his (none when he is off the court), the
// ring drawn round it, and his moves in words (UTF-8).
struct PagePlayerView {
    std::string token;
    std::optional<size_t> ring;
    std::string moves;
};

struct PageStepData {
    double width = 0, height = 0;  // the court panel: a full court is taller
    size_t court = 0;
    // The play's path drawings this step shows: the whole team's, then each player's.
    std::vector<size_t> paths;
    std::vector<PageToken> tokens;
    std::string notes;  // UTF-8
    std::vector<PagePlayerView> players;
};

struct PagePlay {
    std::string name;  // UTF-8
    std::vector<PageStepData> steps;
    std::vector<std::string> paths;  // SVG elements, each drawing once
};

class PlayPageFile : public PlayPageWriter {
public:
    PlayPageFile(std::string path, std::string title, PageSettings settings)
        : path_(std::move(path)), title_(utf8Of(title)), settings_(settings)
    {
    }

    void beginPlay(const std::string& name, int) override { plays_.push_back({utf8Of(name), {}, {}}); }

    void addStep(const PageStep& step) override
    {
        const CourtScene& scene = step.scene;
        PageStepData shown;
        shown.width = scene.width;
        shown.height = scene.height;
        shown.court = courtOf(scene, step.courtPrimitives);
        shown.paths.push_back(pathsOf(scene, step.courtPrimitives));
        // Views that single out the same marks draw the same paths: every player without
        // a move in the step sees all of them faded.
        std::map<std::vector<bool>, size_t> drawnViews;
        for (const CourtScene& view : step.playerViews) {
            std::vector<bool> his;
            for (const PathMark& mark : view.paths)
                his.push_back(isHighlighted(mark, view.highlightedToken));
            const auto drawn = drawnViews.find(his);
            shown.paths.push_back(drawn != drawnViews.end() ? drawn->second
                                                            : drawnViews[his] = pathsOf(view, step.courtPrimitives));
            PagePlayerView player;
            for (size_t i = 0; i < scene.tokens.size(); ++i)
                if (scene.tokens[i] == view.highlightedControl)
                    player.token = step.tokenNames[i];
            if (!player.token.empty())
                player.ring = ringDrawing(view);
            if (view.caption)
                player.moves = utf8Of(view.caption->playerMoves);
            shown.players.push_back(player);
        }
        for (size_t i = 0; i < scene.tokens.size(); ++i) {
            const Control& token = *scene.tokens[i];
            PageToken placed{step.tokenNames[i], 0, token.Left, token.Top, token.Width, token.Height,
                             step.moveStarts[i]};
            if (token.kind() == ControlKind::Label) {
                placed.drawing = labelDrawing(token);
            } else {
                const QSize logical = shownSize(token);
                if (logical.isEmpty())
                    continue;
                placed.width = logical.width() * twipsPerPixel;
                placed.height = logical.height() * twipsPerPixel;
                placed.drawing = pictureDrawing(token.Picture, placed.width, placed.height);
            }
            shown.tokens.push_back(placed);
        }
        shown.notes = utf8Of(step.notes);
        plays_.back().steps.push_back(std::move(shown));
    }

    void finish() override
    {
        QSaveFile file(QString::fromStdString(path_));
        const std::string html = page();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(html.data(), static_cast<qint64>(html.size())) != static_cast<qint64>(html.size()) ||
            !file.commit())
            throw HandoutError("cannot write " + path_ + ": " + file.errorString().toStdString());
    }

private:
    // The court's floor and markings, shared by every step that shows the same ones.
    size_t courtOf(const CourtScene& scene, size_t primitives)
    {
        const std::vector<Primitive> markings(scene.drawing.begin(),
                                              scene.drawing.begin() + static_cast<std::ptrdiff_t>(primitives));
        for (size_t i = 0; i < courts_.size(); ++i)
            if (courts_[i].markings == markings && courts_[i].back == scene.back)
                return i;
        const std::string svg = svgElements(
            [&](QPainter& painter) {
                painter.fillRect(QRectF(0, 0, scene.width, scene.height), QColor(scene.back.r, scene.back.g, scene.back.b));
                for (const Primitive& primitive : markings)
                    paintPrimitive(painter, primitive);
            },
            QSizeF(scene.width, scene.height), "c" + std::to_string(++pieces_) + "_");
        courts_.push_back({markings, scene.back, svg});
        return courts_.size() - 1;
    }

    // The ink and paths drawn on the court, as the scene's hand-out paints them.
    size_t pathsOf(const CourtScene& scene, size_t courtPrimitives)
    {
        const bool empty = scene.paths.empty() && scene.drawing.size() == courtPrimitives;
        const std::string svg = empty ? std::string() : svgElements(
            [&](QPainter& painter) {
                for (size_t i = courtPrimitives; i < scene.drawing.size(); ++i)
                    paintPrimitive(painter, scene.drawing[i]);
                paintHandoutPaths(painter, scene);
            },
            QSizeF(scene.width, scene.height), "p" + std::to_string(++pieces_) + "_");
        // Steps that draw the same share one drawing.
        std::vector<std::string>& drawn = plays_.back().paths;
        const auto found = std::find(drawn.begin(), drawn.end(), svg);
        if (found != drawn.end())
            return static_cast<size_t>(found - drawn.begin());
        drawn.push_back(svg);
        return drawn.size() - 1;
    }

    // The ring round the highlighted token, from the token's top left.
    size_t ringDrawing(const CourtScene& view)
    {
        const Control& his = *view.highlightedControl;
        const std::string svg = svgElements(
            [&](QPainter& painter) { paintHighlightRing(painter, view, QPointF(his.Left, his.Top)); },
            QSizeF(his.Width, his.Height), "d" + std::to_string(++pieces_) + "_");
        const auto found = std::find(drawings_.begin(), drawings_.end(), svg);
        if (found != drawings_.end())
            return static_cast<size_t>(found - drawings_.begin());
        drawings_.push_back(svg);
        return drawings_.size() - 1;
    }

    // A token's drawing from its top left, shared by every token that looks the same.
    size_t drawingOf(const std::string& key, QSizeF size, const std::function<void(QPainter&)>& paint)
    {
        const auto found = drawingIndex_.find(key);
        if (found != drawingIndex_.end())
            return found->second;
        drawings_.push_back(svgElements(paint, size, "d" + std::to_string(++pieces_) + "_"));
        return drawingIndex_[key] = drawings_.size() - 1;
    }

    size_t pictureDrawing(const std::string& picture, double width, double height)
    {
        return drawingOf("picture " + picture + " " + number(width) + " " + number(height), QSizeF(width, height),
                         [&](QPainter& painter) {
                             painter.setRenderHint(QPainter::Antialiasing);
                             paintPicture(painter, picture, QRectF(0, 0, width, height));
                         });
    }

    size_t labelDrawing(const Control& label)
    {
        const Font& font = label.font;
        const std::string key = "label " + label.Caption + "\n" + std::to_string(static_cast<int>(font.face)) + " " +
                                number(font.points) + (font.bold ? " bold" : "") + (font.italic ? " italic" : "") +
                                " " + std::to_string(label.ForeColor.number()) + " " +
                                std::to_string(static_cast<int>(label.alignment)) + " " + number(label.Width) + " " +
                                number(label.Height);
        return drawingOf(key, QSizeF(label.Width, label.Height), [&](QPainter& painter) {
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.translate(-label.Left, -label.Top);
            paintLabel(painter, label);
        });
    }

    std::string pageData() const
    {
        std::string data = "const page = {hold: " + std::to_string(1.0) + ", move: " +
                           std::to_string(static_cast<double>(settings_.framesPerMove) / settings_.framesPerSecond) +
                           ", player: " + std::to_string(settings_.player) +
                           ", dim: " + std::to_string(DimmedTokenOpacity) + ", plays: [";
        for (const PagePlay& play : plays_) {
            data += "\n{steps: [";
            for (const PageStepData& step : play.steps) {
                data += "\n {court: " + std::to_string(step.court) + ", size: [" + number(step.width) + "," +
                        number(step.height) + "], notes: " + scriptString(step.notes) +
                        ", tokens: [";
                for (const PageToken& token : step.tokens)
                    data += "[\"" + token.name + "\"," + std::to_string(token.drawing) + "," + number(token.left) +
                            "," + number(token.top) + "," + number(token.width) + "," + number(token.height) + "," +
                            number(token.start.left) + "," + number(token.start.top) + "],";
                data += "], paths: [";
                for (const size_t paths : step.paths)
                    data += std::to_string(paths) + ",";
                data += "], players: [";
                for (const PagePlayerView& player : step.players)
                    data += "[\"" + player.token + "\"," + (player.ring ? std::to_string(*player.ring) : "-1") + "," +
                            scriptString(player.moves) + "],";
                data += "]},";
            }
            data += "]},";
        }
        return data + "]};\n";
    }

    std::string page() const
    {
        const PageStepData* first = plays_.empty() || plays_[0].steps.empty() ? nullptr : &plays_[0].steps[0];
        const double shape = first && first->height > 0 ? first->width / first->height : 1;
        std::string html =
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            // Everything is in this file: the page may load nothing.
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
            "<title>" +
            htmlText(title_) + "</title>\n<style>:root { --court-shape: " +
            std::to_string(shape) + "; }" + PlayPageStyle + "</style>\n</head>\n<body>\n<main>\n";
        if (plays_.size() > 1) {
            html += "<nav class=\"index\">\n<h1>" + htmlText(title_) + "</h1>\n<ol>\n";
            for (size_t p = 0; p < plays_.size(); ++p)
                html += "<li><a href=\"#play" + std::to_string(p + 1) + "\">" + htmlText(plays_[p].name) +
                        "</a></li>\n";
            html += "</ol>\n</nav>\n";
        }
        html += "<svg class=\"defs\" aria-hidden=\"true\" xmlns=\"http://www.w3.org/2000/svg\"><defs>\n";
        for (size_t i = 0; i < courts_.size(); ++i)
            html += "<g id=\"court" + std::to_string(i) + "\">\n" + courts_[i].svg + "\n</g>\n";
        for (size_t i = 0; i < drawings_.size(); ++i)
            html += "<g id=\"s" + std::to_string(i) + "\">\n" + drawings_[i] + "\n</g>\n";
        html += "</defs></svg>\n";
        for (size_t p = 0; p < plays_.size(); ++p) {
            const PagePlay& play = plays_[p];
            const std::string viewBox =
                play.steps.empty() ? "0 0 1 1"
                                   : "0 0 " + number(play.steps[0].width) + " " + number(play.steps[0].height);
            html += "<section class=\"play\" id=\"play" + std::to_string(p + 1) + "\">\n<h2>" + htmlText(play.name) +
                    "</h2>\n<p class=\"caption\"></p>\n<svg class=\"court\" viewBox=\"" + viewBox +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + htmlText(play.name) +
                    "\">\n<use class=\"floor\" href=\"#court0\"/>\n<g class=\"paths\">\n";
            for (const std::string& paths : play.paths)
                html += "<g style=\"display:none\">\n" + paths + "\n</g>\n";
            html += "</g>\n<g class=\"tokens\"></g>\n<use class=\"ring\" style=\"display:none\"/>\n</svg>\n"
                    "<div class=\"bar\"><button class=\"back\" aria-label=\"Step back\">&#9664;</button>"
                    "<button class=\"play\">Play</button>"
                    "<button class=\"forward\" aria-label=\"Step forward\">&#9654;</button></div>\n"
                    "<div class=\"bar players\" role=\"group\" aria-label=\"Whose view\">"
                    "<button class=\"view\" data-player=\"0\">Whole team</button>";
            for (int number = 1; number <= 5; ++number)
                html += "<button class=\"view\" data-player=\"" + std::to_string(number) + "\" aria-label=\"Player " +
                        std::to_string(number) + "\">" + std::to_string(number) + "</button>";
            html += "</div>\n<p class=\"moves\"></p>\n<p class=\"notes\"></p>\n</section>\n";
        }
        html += "</main>\n<div class=\"printout\"></div>\n<script>\n" + pageData() + PlayPageScript + "</script>\n</body>\n</html>\n";
        return html;
    }

    struct Court {
        std::vector<Primitive> markings;
        Colour back;
        std::string svg;
    };

    std::string path_;
    std::string title_;
    PageSettings settings_;
    std::vector<PagePlay> plays_;
    std::vector<Court> courts_;
    std::vector<std::string> drawings_;
    std::map<std::string, size_t> drawingIndex_;
    int pieces_ = 0;
};

} // namespace

std::unique_ptr<PlayPageWriter> openPlayPage(const std::string& path, const std::string& title,
                                             const PageSettings& settings)
{
    return std::make_unique<PlayPageFile>(path, title, settings);
}

} // namespace velkaro
